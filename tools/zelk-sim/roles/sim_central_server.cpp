#include "sim_central_server.h"

#include "sim_usage_error.h"
#include "threadsafety/mutex.h"

namespace zelksim {
namespace {

threadsafety::Mutex pendingMutex;
std::string pendingWhy ZELK_GUARDED_BY(pendingMutex);

std::string pending() {
  threadsafety::MutexLock lock(pendingMutex);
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
  threadsafety::MutexLock lock(pendingMutex);
  pendingWhy = why;
}

}  // namespace zelksim
