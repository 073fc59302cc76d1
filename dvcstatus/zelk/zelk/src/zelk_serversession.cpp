#include "zelk_serversession.h"

#include <cstdlib>
#include <utility>

#include "configconnector/IConfigServer.h"
#include "wolt/IWoltZelkConnector.h"
#include "zelk_calibrationcontrol.h"
#include "zelk_conventions.h"
#include "zelk_ei.h"
#include "zelk_enginebackupserver.h"
#include "zelk_printerstatus.h"
#include "zelk_scannerstatus.h"
#include "zelk_scopedlock.h"
#include "zelk_serial.h"
#include "zelk_sessionidentifierserver.h"
#include "zelk_swdlserver.h"

namespace zelk {

using configconnector::Connector;

ZelkServerSession::ZelkServerSession(std::shared_ptr<ZelkServer> server, const std::string& name,
                                     std::shared_ptr<IActiveObject> activeObject,
                                     std::shared_ptr<ZelkCalibrationControl> calibrationControl,
                                     std::shared_ptr<ZelkSessionIdentifierServer> sessionIdentifierServer)
    : mServer(std::move(server)),
      mClientName(name),
      mActiveObject(std::move(activeObject)),
      mColorCalibration(std::move(calibrationControl)),
      mSessionIdentifierServer(std::move(sessionIdentifierServer)) {}

// A destructor must not throw: a session that still holds servers has its
// post-condition failure reported and is destroyed all the same, rather than
// ending the whole process through std::terminate.
ZelkServerSession::~ZelkServerSession() {
  ZELK_TRACE_EMPTY(3);
  try {
    ZELK_POST(!mSerial && !mEiServer && !mEngineBackupServer && !mPrinterStatusServer && !mScannerStatusServer &&
              !mSwdlServer && !mColorCalibration);
  } catch (const ContractViolation&) {
  }
}

// The fields are emptied under the lock, so that the power-state fan-out sees
// each server either whole or not at all. The servers themselves are
// unregistered and let go only after the lock is released: their clients may
// call back into this session from the servers' threads, and those servers
// take their own locks and join their threads on the way out.
void ZelkServerSession::releaseServers() {
  std::shared_ptr<ZelkCalibrationControl> colorCalibration;
  std::shared_ptr<ZelkSwdlServer> swdlServer;
  std::shared_ptr<ZelkSerial> serial;
  std::shared_ptr<ZelkEi> eiServer;
  std::shared_ptr<ZelkEngineBackupServer> engineBackupServer;
  std::shared_ptr<ZelkPrinterStatus> printerStatusServer;
  std::shared_ptr<ZelkScannerStatus> scannerStatusServer;
  {
    ZelkScopedLock lock(mActiveObject);
    colorCalibration = std::move(mColorCalibration);
    swdlServer = std::move(mSwdlServer);
    serial = std::move(mSerial);
    eiServer = std::move(mEiServer);
    engineBackupServer = std::move(mEngineBackupServer);
    printerStatusServer = std::move(mPrinterStatusServer);
    scannerStatusServer = std::move(mScannerStatusServer);
  }
  colorCalibration.reset();
  swdlServer.reset();
  serial.reset();
  eiServer.reset();
  engineBackupServer.reset();
  // A status server whose withdrawal throws goes back into its field, with
  // every server not yet withdrawn: the next releaseServers withdraws them.
  try {
    if (printerStatusServer) printerStatusServer->unregisterClient();
  } catch (...) {
    keepStatusServers(std::move(printerStatusServer), std::move(scannerStatusServer));
    throw;
  }
  printerStatusServer.reset();
  try {
    if (scannerStatusServer) scannerStatusServer->unregisterClient();
  } catch (...) {
    keepStatusServers(nullptr, std::move(scannerStatusServer));
    throw;
  }
}

// A field the client filled again in the meantime keeps its new server.
void ZelkServerSession::keepStatusServers(std::shared_ptr<ZelkPrinterStatus> printerStatusServer,
                                          std::shared_ptr<ZelkScannerStatus> scannerStatusServer) {
  ZelkScopedLock lock(mActiveObject);
  if (!mPrinterStatusServer) mPrinterStatusServer = std::move(printerStatusServer);
  if (!mScannerStatusServer) mScannerStatusServer = std::move(scannerStatusServer);
}

std::shared_ptr<tovi::ISwdlServer> ZelkServerSession::getSwdlServer(std::shared_ptr<tovi::ISwdlClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_PRE(!mSwdlServer);
  mSwdlServer = std::shared_ptr<ZelkSwdlServer>(new ZelkSwdlServer(std::move(client)));
  return mSwdlServer;
}

std::shared_ptr<tovi::ISerial> ZelkServerSession::getSerial() {
  ZelkScopedLock lock(mActiveObject);
  ZELK_PRE(!mSerial);
  mSerial = std::shared_ptr<ZelkSerial>(new ZelkSerial(mActiveObject));
  return mSerial;
}

std::shared_ptr<tovi::IColorCalibration> ZelkServerSession::getColorCalibration() {
  ZelkScopedLock lock(mActiveObject);
  ZELK_PRE(mColorCalibration);
  return mColorCalibration;
}

std::shared_ptr<tovi::IEiServer> ZelkServerSession::getEiServer(std::int32_t /*reserved*/) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_PRE(!mEiServer);
  mEiServer = std::shared_ptr<ZelkEi>(new ZelkEi(mActiveObject));
  return mEiServer;
}

std::shared_ptr<tovi::IEngineBackupServer> ZelkServerSession::getEngineBackupServer(
    std::shared_ptr<tovi::IEngineBackupClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_PRE(!mEngineBackupServer);
  mEngineBackupServer = std::shared_ptr<ZelkEngineBackupServer>(new ZelkEngineBackupServer(std::move(client)));
  return mEngineBackupServer;
}

// A new status server has no work running on its own thread yet, so taking
// its lock inside registerClient while this session's lock is held cannot wait
// for anything that needs this session. The server is stored only once its
// registerClient has succeeded: one whose registration threw (and which has
// withdrawn what it had registered) is neither handed out nor kept. The lock
// is held throughout, so nobody sees the field before the registration.
std::shared_ptr<tovi::IPrinterStatusServer> ZelkServerSession::getPrinterStatus(
    std::shared_ptr<tovi::IPrinterStatusClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_PRE(!mPrinterStatusServer);
  const std::shared_ptr<ZelkPrinterStatus> server(new ZelkPrinterStatus(mServer, mActiveObject));
  server->registerClient(std::move(client));
  mPrinterStatusServer = server;
  return server;
}

std::shared_ptr<tovi::IScannerStatusServer> ZelkServerSession::getScannerStatus(
    std::shared_ptr<tovi::IScannerStatusClient> client) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_PRE(!mScannerStatusServer);
  const std::shared_ptr<ZelkScannerStatus> server(new ZelkScannerStatus(mServer, mActiveObject));
  server->registerClient(std::move(client));
  mScannerStatusServer = server;
  return server;
}

std::shared_ptr<tovi::IServiceServer> ZelkServerSession::getServiceServer() {
  ZELK_FATAL("getServiceServer not used in Pelmora/Vantrel context.");
  std::abort();
}

std::shared_ptr<tovi::IMaintenanceCounterServer> ZelkServerSession::getMaintenanceCounterServer() {
  return shared_from_this();
}

void ZelkServerSession::setOfflineModulesToAbsent() {
  ZELK_TRACE_EMPTY(2);
  if (const auto printer = wolt::WOLTConnector::GetPrinterWoltZelkConnector()) printer->setOfflineModulesToAbsent();
  if (const auto scanner = wolt::WOLTConnector::GetScannerWoltZelkConnector()) scanner->setOfflineModulesToAbsent();
}

std::shared_ptr<tovi::IOmappServer> ZelkServerSession::getOmappServer() {
  ZELK_FATAL("getOmappServer not used in Pelmora/Vantrel context.");
  std::abort();
}

void ZelkServerSession::subscribeEngineSessionIdentifier(std::shared_ptr<tovi::IEngineSessionIdentifierClient> client) {
  mSessionIdentifierServer->subscribe(std::move(client));
}

std::int32_t ZelkServerSession::getMaintenanceCounter(std::int32_t unit, std::int32_t counter) {
  return Connector::getConfigServer()->getMaintenanceCounter(unit, counter);
}

void ZelkServerSession::setMaintenanceCounter(std::int32_t unit, std::int32_t counter, std::int32_t value) {
  Connector::getConfigServer()->setMaintenanceCounter(unit, counter, value);
}

void ZelkServerSession::preparePhase() {
  ZelkScopedLock lock(mActiveObject);
  if (mPrinterStatusServer) mPrinterStatusServer->preparePhase();
  if (mScannerStatusServer) mScannerStatusServer->preparePhase();
}

// The caller's lock is this session's too, but the thread-safety analysis
// cannot tell that the central server's field and this one name the same
// active object: the lock is taken again, which, being re-entrant, never
// waits.
void ZelkServerSession::enginePowerStateChanged(std::int32_t engine, std::int32_t state) {
  constexpr std::int32_t kScannerEngine = 0;
  ZelkScopedLock lock(mActiveObject);
  if (engine == kScannerEngine) {
    if (mScannerStatusServer) mScannerStatusServer->enginePowerStateChanged(state);
  } else if (mPrinterStatusServer) {
    mPrinterStatusServer->enginePowerStateChanged(state);
  }
}

void ZelkServerSession::swdlBusy(bool busy) {
  ZelkScopedLock lock(mActiveObject);
  if (mSwdlServer) mSwdlServer->swdlBusy(busy);
}

void ZelkServerSession::restoreBusy(bool busy) {
  ZelkScopedLock lock(mActiveObject);
  if (mEngineBackupServer) mEngineBackupServer->restoreBusy(busy);
}

}  // namespace zelk
