#include "system_manager.h"

#include <utility>

#include "simcore/notation.h"
#include "simcore/object_name.h"

namespace brundisim {
namespace {

class SystemModeRegistration : public brundi::ISystemModeServer {
public:
  explicit SystemModeRegistration(std::shared_ptr<SystemManager> manager) : mManager(std::move(manager)) {}

  void answerSystemModeRequest() override {
    mManager->failures().recordOrThrow(simcore::Record::call("system", {}, "answer"));
  }

private:
  const std::shared_ptr<SystemManager> mManager;
};

class BrunSession : public brundi::IBrunSession {
public:
  BrunSession(std::shared_ptr<SystemManager> manager, SystemManager::SessionId id)
      : mManager(std::move(manager)), mId(id) {}

  std::shared_ptr<brundi::ISystemModeServer> registerSystemModeClient(
      std::shared_ptr<brundi::ISystemModeClient> client) override {
    mManager->failures().recordOrThrow(
        simcore::Record::call("system", {}, "registerClient", {simcore::objectRef(client)}));
    if (!mManager->registerClient(mId, std::move(client))) return nullptr;
    return std::make_shared<SystemModeRegistration>(mManager);
  }

  void closeSession() override {
    mManager->failures().recordOrThrow(simcore::Record::call("system", {}, "closeSession"));
    mManager->closeSession(mId);
  }

private:
  const std::shared_ptr<SystemManager> mManager;
  const SystemManager::SessionId mId;
};

}  // namespace

const std::shared_ptr<SystemManager>& SystemManager::instance() {
  static const auto* manager = new std::shared_ptr<SystemManager>(std::make_shared<SystemManager>());
  return *manager;
}

std::shared_ptr<brundi::IBrunSession> SystemManager::openSession(const std::string& clientName) {
  mFailures.recordOrThrow(simcore::Record::call("system", {}, "openSession", {simcore::formatText(clientName)}));
  SessionId id = 0;
  {
    threadsafety::MutexLock lock(mMutex);
    if (mMode == Mode::RefuseSession) return nullptr;
    id = mNextSession++;
    mOpenSessions.insert(id);
  }
  return std::make_shared<BrunSession>(shared_from_this(), id);
}

bool SystemManager::registerClient(SessionId session, std::shared_ptr<Client> client) {
  threadsafety::MutexLock lock(mMutex);
  // Checked under the same lock as the add: otherwise a close could slip in between and leave a
  // client registered under a closed session.
  if (mMode == Mode::RefuseRegistration || mOpenSessions.count(session) == 0) return false;
  mClients.add(std::move(client), session);
  return true;
}

void SystemManager::closeSession(SessionId session) {
  {
    threadsafety::MutexLock lock(mMutex);
    // Comes before the removal of the clients: a registration that gets the lock later is refused,
    // and one that got it earlier is already in the list and is removed below. Closing twice finds
    // nothing to erase and does no harm.
    mOpenSessions.erase(session);
  }
  // Outside mMutex: a client released here may call back from its destructor.
  mClients.removeKind(session);
}

Mode SystemManager::mode() const {
  threadsafety::MutexLock lock(mMutex);
  return mMode;
}

void SystemManager::setMode(Mode mode) {
  threadsafety::MutexLock lock(mMutex);
  mMode = mode;
}

void SystemManager::fire(Call call) {
  // The client list is read when the job runs, not here, so a client registered after the post but
  // before the job is called too.
  mThread.post([this, call = std::move(call)] { mClients.forEachNow(call); });
}

void SystemManager::resetEngine() {
  setMode(Mode::Present);
  mFailures.clearAll();
}

void SystemManager::reset() {
  resetEngine();
  {
    threadsafety::MutexLock lock(mMutex);
    mOpenSessions.clear();
  }
  mClients.clear();
}

}  // namespace brundisim
