/*
 * Fetches the registered server afresh on each call and turns an empty pointer into a UsageError,
 * so callers may dereference the result.
 */
#include "sim_central_server.h"

#include "sim_usage_error.h"

namespace zelksim {

std::shared_ptr<tovi::ITovi> centralServer() {
  std::shared_ptr<tovi::ITovi> server = tovi::ITovi::GetServer();
  if (!server) throw UsageError("no central server is registered with Tovi (host register comes first)");
  return server;
}

}  // namespace zelksim
