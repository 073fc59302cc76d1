#pragma once
// The cleaning server: cleaning level and white-sheet series forwarded to the
// config connector, and the engine's two cleaning values passed to the client.
//
// Threads: ICleaningServer operations run on the client's thread,
// registerClient and unregisterClient on the printer status server's; engine
// notifications only post, and the client is called on mActiveObject's
// thread. The scoped lock of mActiveObject guards mClient and covers every
// config connector call. None of the ICleaningServer operations needs a client.

#include <cstdint>
#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "configconnector/IConfigClient.h"
#include "threadsafety/thread_annotations.h"
#include "tovi/printer.h"

namespace zelk {

class ZelkCleaning : public tovi::ICleaningServer,
                     public IConfigClient,
                     public std::enable_shared_from_this<ZelkCleaning> {
public:
  // Creates the server's own active object; the argument is not kept.
  explicit ZelkCleaning(std::shared_ptr<IActiveObject> activeObject);
  ~ZelkCleaning() override;
  ZelkCleaning(const ZelkCleaning&) = delete;
  ZelkCleaning& operator=(const ZelkCleaning&) = delete;

  // Stores the one client and registers with the config connector; a second
  // client is a contract failure.
  void registerClient(std::shared_ptr<tovi::ICleaningClient> client);
  // Drops the client and withdraws from the config connector; nothing happens
  // without a client.
  void unregisterClient();
  // No series of white sheets is ever pending in this module.
  bool moreSheetsToBeDone() const;

  // ICleaningServer
  void setCleaningLevel(tovi::CleanMode mode) override;
  tovi::CleanMode getCleaningLevel() override;
  void startWhiteSheetsSeries() override;
  void stopWhiteSheetsSeries() override;

  // IConfigClient: the two cleaning values are posted to the client.
  void cleaningValueAChanged(std::int32_t value) override;
  void cleaningValueBChanged(std::int32_t value) override;
  void printEngineStateChanged(const tovi::PrintEngineStateInfo& info) override;
  void printerValueAChanged(std::int32_t value) override;
  void moduleStatusChanged(const tovi::ModuleStatus& status) override;
  void printerValueBChanged(std::int32_t value) override;
  void maintenanceRequired(const tovi::MaintenanceRequiredType& type) override;
  void consumableStateChanged(const std::string& name, std::int32_t value,
                              const tovi::ConsumableStateInfo& state) override;
  void generalInfoChanged(const tovi::GeneralInfo& info) override;
  void printerValueCChanged(std::int32_t value) override;
  void scannerStateChanged(tovi::ScannerState state) override;
  void scanMediaInfoChanged(const tovi::ScanMediaInfo& info) override;
  void adfCoverStateChanged(const tovi::AdfCoverState& state) override;
  void scannerFlagChanged(bool flag) override;
  void countersChanged(const tovi::CombinedCounters& counters) override;

private:
  // Posts DELIVER to run later on mActiveObject's thread with the client
  // registered then, if any; the posted work keeps this server alive.
  template <class Deliver>
  void postToClient(Deliver deliver);

  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<tovi::ICleaningClient> mClient ZELK_GUARDED_BY(mActiveObject.get());
};

}  // namespace zelk
