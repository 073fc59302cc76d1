#pragma once
// The printer status server: the print engine's state and warm-up time and
// the printer's engine notifications for one client; hands out the finishing,
// consumables and cleaning servers that belong to it.
//
// Threads: session operations run on the session's thread, IPrinterStatusServer
// operations on the client's, IConfigClient and observer operations on the
// connectors' threads. The scoped lock of mActiveObject guards the client and
// server references; mDeviceState and mWarmUpTime are touched only on
// mActiveObject's thread. Posted notifications reach the client there; the
// direct ones call their target on the connector's thread, outside the lock.

#include <cstdint>
#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "threadsafety/thread_annotations.h"
#include "tovi/printer.h"
#include "wolt/IWoltZelkConnector.h"
#include "zelk_configclient.h"

namespace zelk {

class ZelkServer;
class ZelkCounters;
class ZelkFinishingServer;
class ZelkConsumables;
class ZelkCleaning;

class ZelkPrinterStatus : public tovi::IPrinterStatusServer,
                          public ZelkConfigClient,
                          public wolt::IWoltZelkConnector::IZelkWoltObserver,
                          public std::enable_shared_from_this<ZelkPrinterStatus> {
public:
  // Creates the server's own active object (the argument is not kept), its
  // counter server, finishing server and consumables server.
  ZelkPrinterStatus(std::shared_ptr<ZelkServer> server, std::shared_ptr<IActiveObject> activeObject);
  ~ZelkPrinterStatus() override;
  ZelkPrinterStatus(const ZelkPrinterStatus&) = delete;
  ZelkPrinterStatus& operator=(const ZelkPrinterStatus&) = delete;

  // Session operations.
  // Stores the one client and registers with the printer's cross connector,
  // when there is one, and with the config connector.
  void registerClient(std::shared_ptr<tovi::IPrinterStatusClient> client);
  // Withdraws the servers it created, then the registrations, then the clients.
  void unregisterClient();
  // Publishes the engine's current warm-up time and writes the engine's
  // general information back to it.
  void preparePhase();
  // The printer engine's new power state, as the power control manager
  // numbers it; converted and published later on mActiveObject's thread.
  void enginePowerStateChanged(std::int32_t powerState);

  // The device state for a power state; any state outside the table is a
  // contract failure ("Unknown state").
  static tovi::PrintEngineState convertKALMToDeviceState(std::int32_t powerState);

  // IPrinterStatusServer
  std::shared_ptr<tovi::IFinishingServer> getFinishingServer(std::shared_ptr<tovi::IFinishingClient> client) override;
  std::shared_ptr<tovi::IConsumableServer> getConsumableServer() override;
  std::shared_ptr<tovi::ICleaningServer> getCleaningServer(std::shared_ptr<tovi::ICleaningClient> client) override;
  void printerRequestA() override;
  void crossRequestA(std::int32_t value) override;
  void crossRequestB(std::int32_t value) override;
  void printerRequestB(std::int32_t value) override;
  void printerRequestC() override;
  void printerRequestD() override;
  void flushEngineLogging() override;
  void setGeneralInfo(const tovi::GeneralInfo& info) override;
  void printerRequestE() override;
  void subscribeDfdSettings(std::shared_ptr<tovi::IDfdSettingsClient> client) override;
  void setPartState(std::int32_t part, std::int32_t state) override;

  // IConfigClient: printer notifications are posted to the client; the
  // finishing values A and B (shared with the observer) go to the finishing
  // client directly; the other callbacks do nothing.
  void printEngineStateChanged(const tovi::PrintEngineStateInfo& info) override;
  void printerValueAChanged(std::int32_t value) override;
  void moduleStatusChanged(const tovi::ModuleStatus& status) override;
  void printerValueBChanged(std::int32_t value) override;
  void maintenanceRequired(const tovi::MaintenanceRequiredType& type) override;
  void consumableStateChanged(const std::string& name, std::int32_t value,
                              const tovi::ConsumableStateInfo& state) override;
  void generalInfoChanged(const tovi::GeneralInfo& info) override;
  void finishingValueAChanged(std::int32_t value) override;
  void finishingValueBChanged(std::int32_t value) override;

  // IZelkWoltObserver: module status and warm-up time are posted; the rest
  // goes directly to its target.
  void moduleOfflineChanged(const std::string& name, bool offline) override;
  void crossFinishingNamedValueChanged(std::string name, std::int32_t value) override;
  void crossOutputLocationStatusChanged(std::string name, const tovi::OutputLocationStatus& status) override;
  void crossConsumableStateChanged(const std::string& name, std::int32_t value,
                                   tovi::ConsumableStateInfo state) override;
  void crossFinishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                            tovi::ConsumableStateInfo state) override;
  void crossWasteContainerChanged(tovi::WasteContainerDetails details) override;
  void crossWarmUpTimeChanged(std::int32_t warmUpTime) override;
  void dfdValueAChanged(std::int32_t value) override;
  void dfdValueBChanged(std::int32_t value) override;
  void dfdValueCChanged(std::int32_t value) override;
  void crossPrinterValuesChanged(std::int32_t a, std::int32_t b, std::int32_t c) override;

private:
  // Posts work that publishes WARM_UP_TIME when the engine is warming up and
  // stores it in every case.
  void publishPrintEngineState(std::int32_t warmUpTime);
  // Posts DELIVER to run later on mActiveObject's thread with the printer
  // status client registered then, if any; the posted work keeps this server
  // alive.
  template <class Deliver>
  void postToClient(Deliver deliver);
  // True once unregisterClient has withdrawn the servers.
  bool withdrawn() const ZELK_REQUIRES(mActiveObject.get());
  // Withdraws the observer registration, if registerObserver succeeded; a
  // failing withdrawal is reported.
  void undoObserverRegistration() ZELK_REQUIRES(mActiveObject.get());
  // The cross connector for REQUEST; a fatal diagnostic when there is none.
  std::shared_ptr<wolt::IWoltZelkConnector> crossConnectorFor(const char* request);

  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<ZelkServer> mServer;
  std::shared_ptr<tovi::IPrinterStatusClient> mPrinterStatusClient ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<tovi::IFinishingClient> mFinishingClient ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<tovi::IDfdSettingsClient> mDfdSettingsClient ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkCounters> mCounterServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkFinishingServer> mFinishingServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkConsumables> mConsumableServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkCleaning> mCleaningServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<wolt::IWoltZelkConnector> mCrossConnector ZELK_GUARDED_BY(mActiveObject.get());
  // Whether this server is registered as mCrossConnector's observer.
  bool mObserving ZELK_GUARDED_BY(mActiveObject.get()) = false;
  tovi::PrintEngineState mDeviceState ZELK_GUARDED_BY(mActiveObject.get()) = tovi::PrintEngineState::Unknown;
  std::int32_t mWarmUpTime ZELK_GUARDED_BY(mActiveObject.get()) = 0;
};

}  // namespace zelk
