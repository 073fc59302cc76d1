#include "zelk_consumables.h"

namespace zelk {

// The engine side handles the toner bottle itself; the callback is dropped
// when this returns.
void ZelkConsumables::openTonerBottleCover(std::int32_t /*value*/,
                                           std::shared_ptr<tovi::IConsumableClient> /*client*/) {}

void ZelkConsumables::resetWasteTonerCounter() {}

void ZelkConsumables::printEngineStateChanged(const tovi::PrintEngineStateInfo& /*info*/) {}
void ZelkConsumables::printerValueAChanged(std::int32_t /*value*/) {}
void ZelkConsumables::moduleStatusChanged(const tovi::ModuleStatus& /*status*/) {}
void ZelkConsumables::printerValueBChanged(std::int32_t /*value*/) {}
void ZelkConsumables::maintenanceRequired(const tovi::MaintenanceRequiredType& /*type*/) {}
void ZelkConsumables::consumableStateChanged(const std::string& /*name*/, std::int32_t /*value*/,
                                             const tovi::ConsumableStateInfo& /*state*/) {}
void ZelkConsumables::generalInfoChanged(const tovi::GeneralInfo& /*info*/) {}
void ZelkConsumables::printerValueCChanged(std::int32_t /*value*/) {}
void ZelkConsumables::scannerStateChanged(tovi::ScannerState /*state*/) {}
void ZelkConsumables::scanMediaInfoChanged(const tovi::ScanMediaInfo& /*info*/) {}
void ZelkConsumables::adfCoverStateChanged(const tovi::AdfCoverState& /*state*/) {}
void ZelkConsumables::scannerFlagChanged(bool /*flag*/) {}
void ZelkConsumables::countersChanged(const tovi::CombinedCounters& /*counters*/) {}
void ZelkConsumables::cleaningValueAChanged(std::int32_t /*value*/) {}
void ZelkConsumables::cleaningValueBChanged(std::int32_t /*value*/) {}

}  // namespace zelk
