#pragma once
// One client's session with the central server: creates each server on the
// client's first request and keeps it until the client releases them all.
//
// Threads: clients call the IServerSession operations on their own threads;
// the central server calls preparePhase on its active object's thread and
// enginePowerStateChanged, swdlBusy and restoreBusy from the managers' and
// the config connector's threads. The scoped lock of mActiveObject guards
// every server field; the other fields are set at construction and never change.

#include <cstdint>
#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "threadsafety/thread_annotations.h"
#include "tovi/session.h"

namespace zelk {

class ZelkServer;
class ZelkSerial;
class ZelkEi;
class ZelkCalibrationControl;
class ZelkPrinterStatus;
class ZelkScannerStatus;
class ZelkSwdlServer;
class ZelkEngineBackupServer;
class ZelkSessionIdentifierServer;

class ZelkServerSession : public tovi::IServerSession,
                          public tovi::IMaintenanceCounterServer,
                          public std::enable_shared_from_this<ZelkServerSession> {
public:
  ZelkServerSession(std::shared_ptr<ZelkServer> server, const std::string& name,
                    std::shared_ptr<IActiveObject> activeObject,
                    std::shared_ptr<ZelkCalibrationControl> calibrationControl,
                    std::shared_ptr<ZelkSessionIdentifierServer> sessionIdentifierServer);
  // Requires releaseServers first: the calibration object is held from
  // construction, so every session that was never released fails here.
  ~ZelkServerSession() override;
  ZelkServerSession(const ZelkServerSession&) = delete;
  ZelkServerSession& operator=(const ZelkServerSession&) = delete;

  // IServerSession. Each getter that creates requires its server not to
  // exist yet (pre-condition); releaseServers returns every kind to empty.
  void releaseServers() override;
  std::shared_ptr<tovi::ISwdlServer> getSwdlServer(std::shared_ptr<tovi::ISwdlClient> client) override;
  std::shared_ptr<tovi::ISerial> getSerial() override;
  // The one object shared by every session; gone for good after releaseServers.
  std::shared_ptr<tovi::IColorCalibration> getColorCalibration() override;
  std::shared_ptr<tovi::IEiServer> getEiServer(std::int32_t reserved) override;
  std::shared_ptr<tovi::IEngineBackupServer> getEngineBackupServer(
      std::shared_ptr<tovi::IEngineBackupClient> client) override;
  std::shared_ptr<tovi::IPrinterStatusServer> getPrinterStatus(
      std::shared_ptr<tovi::IPrinterStatusClient> client) override;
  std::shared_ptr<tovi::IScannerStatusServer> getScannerStatus(
      std::shared_ptr<tovi::IScannerStatusClient> client) override;
  // Not available in this system: a diagnostic, then the process ends.
  std::shared_ptr<tovi::IServiceServer> getServiceServer() override;
  std::shared_ptr<tovi::IMaintenanceCounterServer> getMaintenanceCounterServer() override;
  void setOfflineModulesToAbsent() override;
  // Not available in this system: a diagnostic, then the process ends.
  std::shared_ptr<tovi::IOmappServer> getOmappServer() override;
  void subscribeEngineSessionIdentifier(std::shared_ptr<tovi::IEngineSessionIdentifierClient> client) override;

  // IMaintenanceCounterServer: passed to the config server unchanged.
  std::int32_t getMaintenanceCounter(std::int32_t unit, std::int32_t counter) override;
  void setMaintenanceCounter(std::int32_t unit, std::int32_t counter, std::int32_t value) override;

  // Called by the central server.
  void preparePhase();
  // Engine 0 is the scanner, any other value the printer. The caller holds
  // the scoped lock; it is taken again here.
  void enginePowerStateChanged(std::int32_t engine, std::int32_t state);
  void swdlBusy(bool busy);
  void restoreBusy(bool busy);

private:
  // Puts status servers whose withdrawal failed back into their empty fields.
  void keepStatusServers(std::shared_ptr<ZelkPrinterStatus> printerStatusServer,
                         std::shared_ptr<ZelkScannerStatus> scannerStatusServer);

  std::shared_ptr<ZelkServer> mServer;
  std::string mClientName;
  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<ZelkSerial> mSerial ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkEi> mEiServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkCalibrationControl> mColorCalibration ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkPrinterStatus> mPrinterStatusServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkScannerStatus> mScannerStatusServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkSwdlServer> mSwdlServer ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkEngineBackupServer> mEngineBackupServer ZELK_GUARDED_BY(mActiveObject.get());
  // Set at construction and never changed, like mServer, mClientName and
  // mActiveObject.
  std::shared_ptr<ZelkSessionIdentifierServer> mSessionIdentifierServer;
};

}  // namespace zelk
