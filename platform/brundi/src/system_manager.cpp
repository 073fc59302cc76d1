#include "system_manager.h"

#include <algorithm>
#include <utility>

#include "simcore/notation.h"
#include "simcore/object_name.h"
#include "simcore/recorder.h"

namespace brundisim {
namespace {

class SystemModeRegistration : public brundi::ISystemModeServer {
public:
  explicit SystemModeRegistration(std::shared_ptr<SystemManager> manager) : mManager(std::move(manager)) {}

  void answerSystemModeRequest() override {
    mManager->failures().throwIfSet("answer", "system answer");
    simcore::record("system answer");
  }

private:
  const std::shared_ptr<SystemManager> mManager;
};

class BrunSession : public brundi::IBrunSession {
public:
  BrunSession(std::shared_ptr<SystemManager> manager, std::shared_ptr<SystemManager::SessionState> state)
      : mManager(std::move(manager)), mState(std::move(state)) {}

  std::shared_ptr<brundi::ISystemModeServer> registerSystemModeClient(
      std::shared_ptr<brundi::ISystemModeClient> client) override {
    const std::string line = "system registerClient " + simcore::objectRef(client);
    mManager->failures().throwIfSet("registerClient", line);
    simcore::record(line);
    if (!mManager->registerClient(mState, std::move(client))) return nullptr;
    return std::make_shared<SystemModeRegistration>(mManager);
  }

  void closeSession() override {
    mManager->failures().throwIfSet("closeSession", "system closeSession");
    simcore::record("system closeSession");
    mManager->closeSession(mState);
  }

private:
  const std::shared_ptr<SystemManager> mManager;
  const std::shared_ptr<SystemManager::SessionState> mState;
};

}  // namespace

const std::shared_ptr<SystemManager>& SystemManager::instance() {
  static const auto* manager = new std::shared_ptr<SystemManager>(std::make_shared<SystemManager>());
  return *manager;
}

std::shared_ptr<brundi::IBrunSession> SystemManager::openSession(const std::string& clientName) {
  const std::string line = "system openSession " + simcore::formatText(clientName);
  mFailures.throwIfSet("openSession", line);
  simcore::record(line);
  auto state = std::make_shared<SessionState>();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mMode == Mode::RefuseSession) return nullptr;
    mSessions.push_back(state);
  }
  return std::make_shared<BrunSession>(shared_from_this(), std::move(state));
}

bool SystemManager::registerClient(const std::shared_ptr<SessionState>& session, std::shared_ptr<Client> client) {
  auto registration = std::make_shared<Registration>();
  registration->session = session;
  std::lock_guard<std::mutex> lock(mMutex);
  if (mMode == Mode::RefuseRegistration || !isOpen(session)) return false;
  registration->client = std::move(client);
  mRegistrations.push_back(std::move(registration));
  return true;
}

void SystemManager::closeSession(const std::shared_ptr<SessionState>& session) {
  std::vector<std::shared_ptr<Client>> released;  // dropped after the lock: destructors may call back
  std::lock_guard<std::mutex> lock(mMutex);
  mSessions.erase(std::remove(mSessions.begin(), mSessions.end(), session), mSessions.end());
  const auto closing = std::stable_partition(mRegistrations.begin(), mRegistrations.end(),
                                             [&session](const auto& r) { return r->session != session; });
  for (auto it = closing; it != mRegistrations.end(); ++it) released.push_back(std::move((*it)->client));
  mRegistrations.erase(closing, mRegistrations.end());
}

Mode SystemManager::mode() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMode;
}

void SystemManager::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mMode = mode;
}

void SystemManager::fire(Call call) {
  mThread.post([this, call = std::move(call)] {
    for (const auto& registration : currentRegistrations()) {
      if (auto client = clientOf(*registration)) call(*client);
    }
  });
}

std::size_t SystemManager::clientCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRegistrations.size();
}

void SystemManager::reset() {
  std::vector<std::shared_ptr<Client>> released;  // dropped after the lock
  std::lock_guard<std::mutex> lock(mMutex);
  mMode = Mode::Present;
  mFailures.clearAll();
  for (const auto& registration : mRegistrations) released.push_back(std::move(registration->client));
  mRegistrations.clear();
  mSessions.clear();
}

bool SystemManager::isOpen(const std::shared_ptr<SessionState>& session) const {
  return std::find(mSessions.begin(), mSessions.end(), session) != mSessions.end();
}

std::vector<std::shared_ptr<SystemManager::Registration>> SystemManager::currentRegistrations() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRegistrations;
}

std::shared_ptr<SystemManager::Client> SystemManager::clientOf(const Registration& registration) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return registration.client;
}

}  // namespace brundisim
