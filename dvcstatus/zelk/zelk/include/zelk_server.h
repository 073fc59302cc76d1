#pragma once
// The central server of the module: published as the ITovi server, driven
// through six phases by the module, a session per registered client.
//
// Threads: the phases run only on mActiveObject's thread (each checks that it
// does); ITovi operations come from clients' threads, swdlBusy and restoreBusy
// from the config connector's, the listeners' callbacks from the managers'.
// The scoped lock of mActiveObject guards every field marked so; the phases
// hold it implicitly by running on the active object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "activeobject/IActiveObject.h"
#include "brundi/brundi.h"
#include "configconnector/IConfigServer.h"
#include "kalmi/kalmi.h"
#include "threadsafety/thread_annotations.h"
#include "tovi/ITovi.h"

namespace zelk {

class SettingsServer;
class ZelkServerSession;
class ZelkCalibrationControl;
class ZelkSessionIdentifierServer;
class ZelkCounters;

class ZelkServer : public tovi::ITovi,
                   public configconnector::ISwdlServer,
                   public configconnector::IRestoreServer,
                   public std::enable_shared_from_this<ZelkServer> {
public:
  explicit ZelkServer(std::shared_ptr<IActiveObject> activeObject);
  ~ZelkServer() override;
  ZelkServer(const ZelkServer&) = delete;
  ZelkServer& operator=(const ZelkServer&) = delete;

  // The phases. Each first checks that it runs on the active object's
  // thread; off that thread it reports "Wrong thread" and carries on.

  // Publishes the server, connects the sibling servers and the billing
  // counter servers and hands the server to the config connector.
  void registerPhase();
  // Registers the listeners with the power control and system state managers.
  void connectPhase();
  // Prepares every session and publishes a new engine session identifier.
  void preparePhase();
  // Drops the engine session identifier subscribers.
  void stopPhase();
  // Withdraws the listeners and releases the managers and the repository.
  void disconnectPhase();
  // Withdraws what a disconnection left registered, then the registrations,
  // and releases the sessions.
  void terminatePhase();

  // ITovi. The one settings server is handed out once in the server's life.
  std::shared_ptr<tovi::ISettings> getSettingsServer(std::int32_t reserved) override;
  std::shared_ptr<tovi::IServerSession> registerClient(const std::string& name) override;
  // The sibling getters report "No server" and return an empty pointer for a
  // server the server does not hold.
  std::shared_ptr<tovitray::ITrayServer> getTrayServer(std::int32_t reserved) override;
  std::shared_ptr<toviprintererror::IPrinterErrorServer> getPrinterErrorServer(std::int32_t reserved) override;
  std::shared_ptr<toviscannererror::IScannerErrorServer> getScannerErrorServer(std::int32_t reserved) override;
  std::shared_ptr<tovi::ICounterServer> getPrinterBillingCounterServer(std::int32_t reserved) override;
  std::shared_ptr<tovi::ICounterServer> getScannerBillingCounterServer(std::int32_t reserved) override;
  std::shared_ptr<toviwaitinfo::IWaitInfoServer> getWaitInfoServer(std::int32_t reserved) override;
  std::shared_ptr<tovicolorcalibration::IColorCalibrationServer> getColorCalibrationServer(
      std::int32_t reserved) override;
  std::shared_ptr<toviconsumableblacklist::IConsumableBlacklistServer> getConsumableBlacklistServer(
      std::int32_t reserved) override;

  // ISwdlServer, IRestoreServer: passed to every session in registration order.
  void swdlBusy(bool busy) override;
  void restoreBusy(bool busy) override;

private:
  class KalmiClient;
  class BrundiClient;

  // Parts of the phases, run on the active object's thread.
  void connectBillingCounterServers() ZELK_REQUIRES(mActiveObject.get());
  // Withdraws both own counter servers, each let go once withdrawn, and
  // empties the two billing counter fields; the first failure is thrown once
  // both were tried.
  void releaseBillingCounterServers() ZELK_REQUIRES(mActiveObject.get());
  void releaseOwnCounterServer(std::shared_ptr<ZelkCounters>& counterServer) ZELK_REQUIRES(mActiveObject.get());
  // releaseBillingCounterServers for a registration that failed: a failure
  // of its own is reported, not thrown.
  void withdrawBillingCounterServersAfterFailure() ZELK_REQUIRES(mActiveObject.get());
  void connectPowerControl() ZELK_REQUIRES(mActiveObject.get());
  void connectSystemState() ZELK_REQUIRES(mActiveObject.get());
  // The withdrawals of disconnectPhase, each of a handle that is set; the
  // handles are emptied once withdrawn.
  void withdrawPowerListener() ZELK_REQUIRES(mActiveObject.get());
  void closeSystemSession() ZELK_REQUIRES(mActiveObject.get());
  // Withdraws what registerPhase handed to the config connector and the
  // interface library, each registration that is still in place.
  void withdrawRegistrations() ZELK_REQUIRES(mActiveObject.get());
  struct Registrations;
  // Calls WITHDRAW when the registration REGISTERED is in place, which then
  // counts as withdrawn.
  void withdrawRegistration(bool Registrations::*registered, void (*withdraw)()) ZELK_REQUIRES(mActiveObject.get());
  // The sibling server in FIELD for the getter FUNCTION; when there is none,
  // "No server" is reported under FUNCTION's name and the result is empty.
  template <class Server>
  std::shared_ptr<Server> siblingServer(std::shared_ptr<Server> ZelkServer::*field, const char* function);
  // The listeners' work.
  void enginePowerStateChanged(std::int32_t engine, std::int32_t state);
  void answerPowerStateRequest();
  void answerSystemModeRequest();

  // mActiveObject, mCalibrationControl and mSessionIdentifierServer are set
  // at construction and never change.
  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<tovitray::ITrayServer> mTrayServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<toviprintererror::IPrinterErrorServer> mPrinterErrorServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<toviscannererror::IScannerErrorServer> mScannerErrorServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<tovi::ICounterServer> mPrinterBillingCounterServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<tovi::ICounterServer> mScannerBillingCounterServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<toviwaitinfo::IWaitInfoServer> mWaitInfoServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<tovicolorcalibration::IColorCalibrationServer> mColorCalibrationServer
      ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<toviconsumableblacklist::IConsumableBlacklistServer> mConsumableBlacklistServer
      ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<SettingsServer> mSettingsServer ZELK_GUARDED_BY(mActiveObject.get());
  std::vector<std::shared_ptr<ZelkServerSession>> mSessions ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<Kalmi::IEnginePowerControlManager> mKalmManager ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<Kalmi::IEnginePowerListenerServer> mKalmServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<brundi::IBrunManager> mBrunManager ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<brundi::IBrunSession> mBrunSession ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<brundi::ISystemModeServer> mBrunSystemModeServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkCalibrationControl> mCalibrationControl;
  std::shared_ptr<ZelkSessionIdentifierServer> mSessionIdentifierServer;
  // The module's own counter servers, set when the module provides the
  // billing counters (the same objects as the two billing counter fields),
  // so that termination can withdraw their publication and subscriptions.
  std::shared_ptr<ZelkCounters> mOwnPrinterCounterServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkCounters> mOwnScannerCounterServer ZELK_GUARDED_BY(mActiveObject.get());
  // How far a disconnection that threw had got: None once a disconnection
  // has completed, and at every connectPhase. A disconnection repeated after
  // a failure finds handles already released and the repository disconnected.
  enum class Disconnection { None, Begun, RepositoryDisconnected };
  Disconnection mDisconnection ZELK_GUARDED_BY(mActiveObject.get()) = Disconnection::None;
  // What registerPhase registered and terminatePhase has not yet withdrawn.
  struct Registrations {
    bool published = false;  // with the Tovi interface library
    bool swdlServer = false;
    bool restoreServer = false;
  };
  Registrations mRegistrations ZELK_GUARDED_BY(mActiveObject.get());
};

}  // namespace zelk
