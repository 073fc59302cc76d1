#pragma once
// The printer's consumables server: opening the toner bottle cover and
// resetting the waste toner counter are accepted and have no effect here.
//
// Threads: any thread may call; the server has no state, so it takes no lock
// and owns no active object. It never registers with the config connector, so
// none of its IConfigClient operations is called.

#include <cstdint>
#include <memory>
#include <string>

#include "configconnector/IConfigClient.h"
#include "tovi/printer.h"

namespace zelk {

class ZelkConsumables : public tovi::IConsumableServer,
                        public IConfigClient,
                        public std::enable_shared_from_this<ZelkConsumables> {
public:
  ZelkConsumables() = default;
  ZelkConsumables(const ZelkConsumables&) = delete;
  ZelkConsumables& operator=(const ZelkConsumables&) = delete;

  // IConsumableServer: both accepted without effect; the client is not kept.
  void openTonerBottleCover(std::int32_t value, std::shared_ptr<tovi::IConsumableClient> client) override;
  void resetWasteTonerCounter() override;

  // IConfigClient: nothing to act on.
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
  void cleaningValueAChanged(std::int32_t value) override;
  void cleaningValueBChanged(std::int32_t value) override;
};

}  // namespace zelk
