#include "sim_central_server.h"

#include <mutex>

#include "sim_usage_error.h"

namespace zelksim {
namespace {

std::mutex pendingMutex;
std::string pendingWhy;  // guarded by pendingMutex

std::string pending() {
  std::lock_guard<std::mutex> lock(pendingMutex);
  return pendingWhy;
}

}  // namespace

std::shared_ptr<tovi::ITovi> centralServer() {
  std::shared_ptr<tovi::ITovi> server = tovi::ITovi::GetServer();
  if (server) return server;
  const std::string why = pending();
  if (!why.empty()) throw UsageError("no central server is registered with Tovi yet: " + why);
  throw UsageError("no central server is registered with Tovi (host register comes first)");
}

void setCentralServerPending(const std::string& why) {
  std::lock_guard<std::mutex> lock(pendingMutex);
  pendingWhy = why;
}

}  // namespace zelksim
