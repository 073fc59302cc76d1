#include "sim_settings_state.h"

#include <stdexcept>
#include <utility>

#include "sim_central_server.h"
#include "threadsafety/mutex.h"

namespace zelksim {

std::shared_ptr<tovi::ISettings> SettingsState::server() {
  if (!tovi::ITovi::GetServer()) {
    // The central server is gone and none replaced it: the server it handed
    // out lives on in the simulator's hands, as in a host's.
    std::shared_ptr<tovi::ISettings> last = kept();
    if (last) return last;
  }
  const std::shared_ptr<tovi::ITovi> central = centralServer();
  std::shared_ptr<tovi::ISettings> server;
  {
    threadsafety::MutexLock lock(mMutex);
    if (keepsServerOf(central)) server = mServer;
  }
  if (!server) {
    // Obtained without the lock: the central server may wait for its active
    // object, whose callback may be running a settings command.
    keep(central, central->getSettingsServer(0));
    threadsafety::MutexLock lock(mMutex);
    server = mServer;
  }
  if (!server) throw std::runtime_error("the central server handed out no settings server");
  return server;
}

std::shared_ptr<tovi::ISettings> SettingsState::kept() {
  threadsafety::MutexLock lock(mMutex);
  return mServer;
}

void SettingsState::adopt(std::shared_ptr<tovi::ISettings> server) { keep(centralServer(), std::move(server)); }

void SettingsState::keep(const std::shared_ptr<tovi::ITovi>& central, std::shared_ptr<tovi::ISettings> server) {
  threadsafety::MutexLock lock(mMutex);
  if (keepsServerOf(central) && mServer) return;
  // The server replaced goes with SERVER's parameter, after the lock.
  std::swap(mServer, server);
  mOrigin = central;
}

bool SettingsState::keepsServerOf(const std::shared_ptr<tovi::ITovi>& central) const {
  return !mOrigin.owner_before(central) && !central.owner_before(mOrigin);
}

}  // namespace zelksim
