#include "zelk_server.h"

#include <exception>
#include <functional>
#include <utility>

#include "sorn/sorn.h"
#include "zelk_calibrationcontrol.h"
#include "zelk_conventions.h"
#include "zelk_counters.h"
#include "zelk_firstfailure.h"
#include "zelk_scopedlock.h"
#include "zelk_serversession.h"
#include "zelk_sessionidentifierserver.h"
#include "zelk_settingsserver.h"

namespace zelk {

using configconnector::Connector;

namespace {

// The name under which the server registers with both managers.
const char* const kManagerClientName = "ZelkServer";

// The server a sibling library publishes, or an empty pointer when the
// library has none.
template <class Library>
auto connectSibling() -> decltype(Library::Connect()->getServer()) {
  const auto library = Library::Connect();
  if (!library) return nullptr;
  return library->getServer();
}

// The same for the two billing-counter libraries.
template <class Library>
std::shared_ptr<tovi::ICounterServer> connectBillingCounter() {
  const auto library = Library::Connect();
  if (!library) return nullptr;
  return library->getCounterServer();
}

// A counter server of the module's own for the engine type, published
// through that engine's billing-counter library.
std::shared_ptr<ZelkCounters> publishedCounterServer(std::shared_ptr<IActiveObject> activeObject,
                                                     EngineType engineType) {
  const std::shared_ptr<ZelkCounters> counters(new ZelkCounters(std::move(activeObject), engineType));
  return counters->registerBillingCounterServer();
}

}  // namespace

// Registered with the power control manager; holds the server until the
// manager lets it go after disconnectPhase's unregistration.
class ZelkServer::KalmiClient : public Kalmi::IEnginePowerListenerClient {
public:
  explicit KalmiClient(std::shared_ptr<ZelkServer> server) : mServer(std::move(server)) {}

  void enginePowerStateChanged(std::int32_t engine, std::int32_t state) override {
    mServer->enginePowerStateChanged(engine, state);
  }

  void enginePowerSubStateChanged(std::int32_t /*engine*/, std::int32_t /*state*/) override {}

  void powerStateRequest() override { mServer->answerPowerStateRequest(); }

private:
  const std::shared_ptr<ZelkServer> mServer;
};

// Registered with the system state manager; holds the server until the
// manager lets it go when disconnectPhase closes the session.
class ZelkServer::BrundiClient : public brundi::ISystemModeClient {
public:
  explicit BrundiClient(std::shared_ptr<ZelkServer> server) : mServer(std::move(server)) {}

  void systemModeRequest() override { mServer->answerSystemModeRequest(); }

  // The engine only knows whether the system is in production (1) or not.
  void systemModeChanged(brundi::SystemMode mode) override {
    ZELK_TRACE(2, "system mode changed (%s) -> inform engine", brundi::ToString(mode).c_str());
    const std::int32_t production = static_cast<std::int32_t>(mode) == 1 ? 1 : 0;
    Connector::getConfigServer()->setEiItem("/printer", "systemMode", production);
  }

private:
  const std::shared_ptr<ZelkServer> mServer;
};

ZelkServer::ZelkServer(std::shared_ptr<IActiveObject> activeObject)
    : mActiveObject(std::move(activeObject)),
      mCalibrationControl(new ZelkCalibrationControl()),
      mSessionIdentifierServer(new ZelkSessionIdentifierServer(mActiveObject)) {
  ZELK_TRACE(3, "ZelkServer::ZelkServer()");
}

// The remaining fields are released in reverse order of declaration, as
// members are. An own counter server still held here is one whose withdrawal
// failed (a registration whose undo threw, a termination never repeated): it
// lets its plug-in go, so that the two do not keep each other once the
// library drops the plug-in for the next server's.
ZelkServer::~ZelkServer() {
  ZELK_TRACE(3, "ZelkServer::~ZelkServer()");
  if (mSettingsServer) {
    mSettingsServer->shutdown();
    mSettingsServer.reset();
  }
  if (mOwnPrinterCounterServer) mOwnPrinterCounterServer->abandonPlugin();
  if (mOwnScannerCounterServer) mOwnScannerCounterServer->abandonPlugin();
}

// A registration that throws once the own billing counter servers are
// published withdraws them again: the host retries with a fresh server, whose
// publication replaces theirs in the libraries, and a published counter server
// and its plug-in hold each other for good once nothing withdraws them.
void ZelkServer::registerPhase() {
  ZELK_CHECK_ON_THREAD(mActiveObject);
  tovi::ITovi::RegisterServer(shared_from_this());
  mRegistrations.published = true;
  mPrinterErrorServer = connectSibling<toviprintererror::IServer>();
  mScannerErrorServer = connectSibling<toviscannererror::IServer>();
  mTrayServer = connectSibling<tovitray::IServer>();
  try {
    connectBillingCounterServers();
    mWaitInfoServer = connectSibling<toviwaitinfo::IServer>();
    mColorCalibrationServer = connectSibling<tovicolorcalibration::IServer>();
    mConsumableBlacklistServer = connectSibling<toviconsumableblacklist::IServer>();
    Connector::setSwdlServer(std::shared_ptr<configconnector::ISwdlServer>(shared_from_this()));
    mRegistrations.swdlServer = true;
    Connector::setRestoreServer(std::shared_ptr<configconnector::IRestoreServer>(shared_from_this()));
    mRegistrations.restoreServer = true;
  } catch (...) {
    withdrawBillingCounterServersAfterFailure();
    throw;
  }
  ZELK_TRACE(2, "ZelkServer::registerPhase done");
}

// Called while a failure is on its way to the caller: a withdrawal that fails
// as well is reported, and the caller gets the first failure.
void ZelkServer::withdrawBillingCounterServersAfterFailure() {
  try {
    releaseBillingCounterServers();
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

// Either the module serves the billing counters itself, through counter
// servers it publishes, or another component does and the module passes its
// servers on.
void ZelkServer::connectBillingCounterServers() {
  if (Connector::getConfigServer()->isBillingCounterProvider()) {
    mOwnPrinterCounterServer = publishedCounterServer(mActiveObject, EngineType::Printer);
    mPrinterBillingCounterServer = mOwnPrinterCounterServer;
    mOwnScannerCounterServer = publishedCounterServer(mActiveObject, EngineType::Scanner);
    mScannerBillingCounterServer = mOwnScannerCounterServer;
  } else {
    mPrinterBillingCounterServer = connectBillingCounter<toviprinterbillingcounter::IServer>();
    mScannerBillingCounterServer = connectBillingCounter<toviscannerbillingcounter::IServer>();
  }
}

// A connection that throws part way keeps what it had registered; the host's
// next connectModule goes on from there instead of registering a second
// listener beside the first. A connection repeated after one that completed
// registers nothing either: a second listener would replace the first's
// handle, which then nothing could withdraw.
void ZelkServer::connectPhase() {
  ZELK_CHECK_ON_THREAD(mActiveObject);
  mDisconnection = Disconnection::None;
  if (!mKalmServer) connectPowerControl();
  if (!mBrunSystemModeServer) connectSystemState();
  mSessionIdentifierServer->connect();
  ZELK_TRACE(2, "ZelkServer::connectPhase done");
}

// A manager found by an earlier connection that threw is used again.
void ZelkServer::connectPowerControl() {
  if (!mKalmManager) mKalmManager = Kalmi::IEnginePowerControlManager::Connect();
  ZELK_CHECK(mKalmManager, "KALM-Manager-interface handle not set!");
  const std::shared_ptr<KalmiClient> listener(new KalmiClient(shared_from_this()));
  mKalmServer = mKalmManager->registerListener(kManagerClientName, listener);
  ZELK_CHECK(mKalmServer, "KALM-Server-interface handle not set!");
}

// With contract checking disabled a missing manager or session is skipped:
// the steps that need it are left out and the fields stay empty. A manager
// found and a session opened by an earlier connection that threw are used
// again, not asked for twice.
void ZelkServer::connectSystemState() {
  if (!mBrunSession) {
    if (!mBrunManager) mBrunManager = brundi::IBrunManager::Connect();
    ZELK_POST(mBrunManager.get() != 0);
    if (mBrunManager) mBrunSession = mBrunManager->openSession(kManagerClientName);
  }
  ZELK_POST(mBrunSession.get() != 0);
  if (mBrunSession) {
    const std::shared_ptr<BrundiClient> client(new BrundiClient(shared_from_this()));
    mBrunSystemModeServer = mBrunSession->registerSystemModeClient(client);
  }
  ZELK_POST(mBrunSystemModeServer.get() != 0);
}

void ZelkServer::preparePhase() {
  ZELK_CHECK_ON_THREAD(mActiveObject);
  for (const auto& session : mSessions) session->preparePhase();
  mSessionIdentifierServer->update();
}

void ZelkServer::stopPhase() {
  ZELK_CHECK_ON_THREAD(mActiveObject);
  mSessionIdentifierServer->clearSubscribers();
}

// With contract checking disabled a handle that is missing is not called.
// Each handle is emptied only once its withdrawal has succeeded. A
// disconnection repeated after one that threw goes on where that one
// stopped, without the pre-conditions of the handles it released already and
// without disconnecting the repository again; once a disconnection has
// completed, the next one is checked afresh.
void ZelkServer::disconnectPhase() {
  ZELK_CHECK_ON_THREAD(mActiveObject);
  if (mDisconnection == Disconnection::None) {
    ZELK_PRE(mKalmServer);
    ZELK_PRE(mKalmManager);
    ZELK_PRE(mBrunSession);
    ZELK_PRE(mBrunManager);
    ZELK_PRE(mBrunSystemModeServer);
    mDisconnection = Disconnection::Begun;
  }
  if (mDisconnection == Disconnection::Begun) {
    sorn::disconnect();
    mDisconnection = Disconnection::RepositoryDisconnected;
  }
  mSessionIdentifierServer->disconnect();
  withdrawPowerListener();
  closeSystemSession();
  ZELK_POST(!mBrunSession);
  ZELK_POST(!mBrunManager);
  ZELK_POST(!mBrunSystemModeServer);
  ZELK_POST(!mKalmServer);
  ZELK_POST(!mKalmManager);
  mDisconnection = Disconnection::None;
}

void ZelkServer::withdrawPowerListener() {
  if (mKalmServer) mKalmServer->unregisterListener();
  mKalmServer.reset();
  mKalmManager.reset();
}

void ZelkServer::closeSystemSession() {
  if (mBrunSession) mBrunSession->closeSession();
  mBrunSystemModeServer.reset();
  mBrunSession.reset();
  mBrunManager.reset();
}

// A host may go on to terminate after a step that threw instead of repeating
// it, so termination first withdraws what a disconnection that threw (or
// never came) left registered. Every withdrawal is tried, whatever the ones
// before it did, and each one that succeeded is not made again by a repeated
// termination: the first failure is thrown once all have been tried, the
// others are reported.
void ZelkServer::terminatePhase() {
  ZELK_CHECK_ON_THREAD(mActiveObject);
  ZelkFirstFailure failures;
  failures.attempt(&ZelkSessionIdentifierServer::disconnect, mSessionIdentifierServer);
  failures.attempt(&ZelkServer::withdrawPowerListener, this);
  failures.attempt(&ZelkServer::closeSystemSession, this);
  failures.attempt(&ZelkServer::releaseBillingCounterServers, this);
  failures.attempt(&ZelkServer::withdrawRegistrations, this);
  mSessions.clear();
  failures.rethrowFirst();
}

// The three go in this order, each forgotten once withdrawn.
void ZelkServer::withdrawRegistrations() {
  ZelkFirstFailure failures;
  failures.attempt(&ZelkServer::withdrawRegistration, this, &Registrations::restoreServer,
                   &Connector::clearRestoreServer);
  failures.attempt(&ZelkServer::withdrawRegistration, this, &Registrations::swdlServer, &Connector::clearSwdlServer);
  failures.attempt(&ZelkServer::withdrawRegistration, this, &Registrations::published, &tovi::ITovi::UnregisterServer);
  failures.rethrowFirst();
}

void ZelkServer::withdrawRegistration(bool Registrations::*registered, void (*withdraw)()) {
  if (mRegistrations.*registered) withdraw();
  mRegistrations.*registered = false;
}

// The module's own counter servers withdraw their publication and their
// subscriptions first, so that neither the billing-counter libraries nor the
// config connector keep them once the fields are emptied. Each is let go once
// its withdrawal has succeeded; when one throws, the other is withdrawn all
// the same.
void ZelkServer::releaseBillingCounterServers() {
  ZelkFirstFailure failures;
  failures.attempt(&ZelkServer::releaseOwnCounterServer, this, std::ref(mOwnPrinterCounterServer));
  failures.attempt(&ZelkServer::releaseOwnCounterServer, this, std::ref(mOwnScannerCounterServer));
  mPrinterBillingCounterServer.reset();
  mScannerBillingCounterServer.reset();
  failures.rethrowFirst();
}

void ZelkServer::releaseOwnCounterServer(std::shared_ptr<ZelkCounters>& counterServer) {
  if (!counterServer) return;
  counterServer->releaseBillingCounterServer();
  counterServer.reset();
}

// Taken under the lock, like every other use of the field, so that two
// clients asking at once cannot both create one.
std::shared_ptr<tovi::ISettings> ZelkServer::getSettingsServer(std::int32_t /*reserved*/) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_CHECK((!mSettingsServer), "only one client allowed");
  mSettingsServer = std::shared_ptr<SettingsServer>(new SettingsServer(mActiveObject));
  mSettingsServer->initialize();
  return mSettingsServer;
}

std::shared_ptr<tovi::IServerSession> ZelkServer::registerClient(const std::string& name) {
  ZELK_TRACE(2, "client name = %s", name.c_str());
  ZelkScopedLock lock(mActiveObject);
  const std::shared_ptr<ZelkServerSession> session(
      new ZelkServerSession(shared_from_this(), name, mActiveObject, mCalibrationControl, mSessionIdentifierServer));
  mSessions.push_back(session);
  return session;
}

// The report names the getter the client called, not this helper.
template <class Server>
std::shared_ptr<Server> ZelkServer::siblingServer(std::shared_ptr<Server> ZelkServer::*field, const char* function) {
  const auto server = lockedCopy(mActiveObject, *this, field);
  if (!server) pell_sds_log(__FILE__, __LINE__, function, ZELK_COMPONENT, pell_sds_fatal(1, 11504, "No server"));
  return server;
}

std::shared_ptr<tovitray::ITrayServer> ZelkServer::getTrayServer(std::int32_t /*reserved*/) {
  return siblingServer(&ZelkServer::mTrayServer, ZELK_FUNCTION);
}

std::shared_ptr<toviprintererror::IPrinterErrorServer> ZelkServer::getPrinterErrorServer(std::int32_t /*reserved*/) {
  return siblingServer(&ZelkServer::mPrinterErrorServer, ZELK_FUNCTION);
}

std::shared_ptr<toviscannererror::IScannerErrorServer> ZelkServer::getScannerErrorServer(std::int32_t /*reserved*/) {
  return siblingServer(&ZelkServer::mScannerErrorServer, ZELK_FUNCTION);
}

std::shared_ptr<tovi::ICounterServer> ZelkServer::getPrinterBillingCounterServer(std::int32_t /*reserved*/) {
  return siblingServer(&ZelkServer::mPrinterBillingCounterServer, ZELK_FUNCTION);
}

std::shared_ptr<tovi::ICounterServer> ZelkServer::getScannerBillingCounterServer(std::int32_t /*reserved*/) {
  return siblingServer(&ZelkServer::mScannerBillingCounterServer, ZELK_FUNCTION);
}

std::shared_ptr<toviwaitinfo::IWaitInfoServer> ZelkServer::getWaitInfoServer(std::int32_t /*reserved*/) {
  return siblingServer(&ZelkServer::mWaitInfoServer, ZELK_FUNCTION);
}

std::shared_ptr<tovicolorcalibration::IColorCalibrationServer> ZelkServer::getColorCalibrationServer(
    std::int32_t /*reserved*/) {
  return siblingServer(&ZelkServer::mColorCalibrationServer, ZELK_FUNCTION);
}

std::shared_ptr<toviconsumableblacklist::IConsumableBlacklistServer> ZelkServer::getConsumableBlacklistServer(
    std::int32_t /*reserved*/) {
  return siblingServer(&ZelkServer::mConsumableBlacklistServer, ZELK_FUNCTION);
}

// The sessions take the lock again themselves; it is re-entrant.
void ZelkServer::swdlBusy(bool busy) {
  ZelkScopedLock lock(mActiveObject);
  for (const auto& session : mSessions) session->swdlBusy(busy);
}

void ZelkServer::restoreBusy(bool busy) {
  ZelkScopedLock lock(mActiveObject);
  for (const auto& session : mSessions) session->restoreBusy(busy);
}

void ZelkServer::enginePowerStateChanged(std::int32_t engine, std::int32_t state) {
  ZelkScopedLock lock(mActiveObject);
  for (const auto& session : mSessions) session->enginePowerStateChanged(engine, state);
}

// The handles are copied under the lock, since disconnectPhase empties them,
// and answered outside it.
void ZelkServer::answerPowerStateRequest() {
  const auto handle = lockedCopy(mActiveObject, *this, &ZelkServer::mKalmServer);
  if (handle) handle->answerRequest();
}

void ZelkServer::answerSystemModeRequest() {
  const auto registration = lockedCopy(mActiveObject, *this, &ZelkServer::mBrunSystemModeServer);
  if (registration) registration->answerSystemModeRequest();
}

}  // namespace zelk
