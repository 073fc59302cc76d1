#pragma once
// The config connector's callbacks, each doing nothing: a server that
// registers with the connector derives from this and overrides the
// notifications it acts on.
//
// Threads: the connector calls on its own thread; nothing here touches state.

#include <cstdint>
#include <string>

#include "configconnector/IConfigClient.h"

namespace zelk {

class ZelkConfigClient : public IConfigClient {
public:
  void printEngineStateChanged(const tovi::PrintEngineStateInfo& /*info*/) override {}
  void printerValueAChanged(std::int32_t /*value*/) override {}
  void moduleStatusChanged(const tovi::ModuleStatus& /*status*/) override {}
  void printerValueBChanged(std::int32_t /*value*/) override {}
  void maintenanceRequired(const tovi::MaintenanceRequiredType& /*type*/) override {}
  void consumableStateChanged(const std::string& /*name*/, std::int32_t /*value*/,
                              const tovi::ConsumableStateInfo& /*state*/) override {}
  void generalInfoChanged(const tovi::GeneralInfo& /*info*/) override {}
  void printerValueCChanged(std::int32_t /*value*/) override {}
  void scannerStateChanged(tovi::ScannerState /*state*/) override {}
  void scanMediaInfoChanged(const tovi::ScanMediaInfo& /*info*/) override {}
  void adfCoverStateChanged(const tovi::AdfCoverState& /*state*/) override {}
  void scannerFlagChanged(bool /*flag*/) override {}
  void countersChanged(const tovi::CombinedCounters& /*counters*/) override {}
  void cleaningValueAChanged(std::int32_t /*value*/) override {}
  void cleaningValueBChanged(std::int32_t /*value*/) override {}
};

}  // namespace zelk
