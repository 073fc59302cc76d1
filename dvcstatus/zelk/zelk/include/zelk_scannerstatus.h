#pragma once
// The scanner status server: the scanner's state, scan media, document feeder
// cover and scanner flag for one client.
//
// Threads: the session calls registerClient, unregisterClient, preparePhase
// and enginePowerStateChanged; clients call scannerRequestA; IConfigClient
// operations arrive on the config connector's thread and only post; client
// calls run on mActiveObject's thread. The scoped lock of mActiveObject guards
// mClient and mCounterServer; mScannerState is written only on that thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "threadsafety/thread_annotations.h"
#include "tovi/scanner.h"
#include "zelk_configclient.h"

namespace zelk {

class ZelkServer;
class ZelkCounters;

class ZelkScannerStatus : public tovi::IScannerStatusServer,
                          public ZelkConfigClient,
                          public std::enable_shared_from_this<ZelkScannerStatus> {
public:
  // The active object given is not used: the server runs on one of its own.
  ZelkScannerStatus(std::shared_ptr<ZelkServer> server, std::shared_ptr<IActiveObject> activeObject);
  ~ZelkScannerStatus() override;
  ZelkScannerStatus(const ZelkScannerStatus&) = delete;
  ZelkScannerStatus& operator=(const ZelkScannerStatus&) = delete;

  void registerClient(std::shared_ptr<tovi::IScannerStatusClient> client);
  void unregisterClient();
  void preparePhase();
  // The scanner engine's new power state, numbered as the power control
  // manager numbers it.
  void enginePowerStateChanged(std::int32_t powerState);

  // IScannerStatusServer
  void scannerRequestA(std::int32_t value) override;

  // IConfigClient: the scanner's notifications go to the client; the other
  // callbacks, not for this server, do nothing.
  void scannerStateChanged(tovi::ScannerState state) override;
  void scanMediaInfoChanged(const tovi::ScanMediaInfo& info) override;
  void adfCoverStateChanged(const tovi::AdfCoverState& state) override;
  void scannerFlagChanged(bool flag) override;

private:
  static tovi::ScannerState convertKALMToScannerState(std::int32_t powerState);
  // Runs DELIVER with the client on the active object's thread, under the
  // scoped lock, if a client is registered by then.
  template <class Deliver>
  void postToClient(Deliver deliver);
  void publishPowerState(std::int32_t powerState);

  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<ZelkServer> mServer;
  std::shared_ptr<tovi::IScannerStatusClient> mClient ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<ZelkCounters> mCounterServer ZELK_GUARDED_BY(mActiveObject.get());
  // Atomic because preparePhase reads it for its trace line on the caller's
  // thread while the active object's thread may write it.
  std::atomic<tovi::ScannerState> mScannerState;
};

}  // namespace zelk
