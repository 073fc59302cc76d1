/*
 * Abstract receiver for notifications about the engine, its scanner, consumables, cleaning and
 * finishing. Each notification is one virtual method that carries the new data in its arguments
 * and returns nothing, so a client cannot answer the connector through it. Some methods are pure
 * virtual and bind every concrete client; the others have an empty body and are overridden only
 * where they matter.
 */
#pragma once
// The config connector's callback interface, declared in the module's
// namespace. The connector calls a registered client on its own thread until
// the client's unregistration returns.

#include <cstdint>
#include <string>

#include "tovi/types.h"

namespace zelk {

// An operation added here also needs an entry in the configEvents() table in config_events.cpp,
// which keeps this order; without one it cannot be fired by name.
class IConfigClient {
public:
  virtual void printEngineStateChanged(const tovi::PrintEngineStateInfo& info) = 0;
  virtual void printerValueAChanged(std::int32_t value) = 0;
  virtual void moduleStatusChanged(const tovi::ModuleStatus& status) = 0;
  virtual void printerValueBChanged(std::int32_t value) = 0;
  virtual void maintenanceRequired(const tovi::MaintenanceRequiredType& type) = 0;
  virtual void consumableStateChanged(const std::string& name, std::int32_t value,
                                      const tovi::ConsumableStateInfo& state) = 0;
  virtual void generalInfoChanged(const tovi::GeneralInfo& info) = 0;
  virtual void printerValueCChanged(std::int32_t value) = 0;
  virtual void scannerStateChanged(tovi::ScannerState state) = 0;
  virtual void scanMediaInfoChanged(const tovi::ScanMediaInfo& info) = 0;
  virtual void adfCoverStateChanged(const tovi::AdfCoverState& state) = 0;
  virtual void scannerFlagChanged(bool flag) = 0;
  virtual void countersChanged(const tovi::CombinedCounters& counters) = 0;
  virtual void configurationEvent() {}
  virtual void cleaningValueAChanged(std::int32_t value) = 0;
  virtual void cleaningValueBChanged(std::int32_t value) = 0;
  // Takes the name by value, unlike consumableStateChanged. An overriding method has to repeat the
  // parameter types exactly; with a const reference and no override keyword it would be a new
  // function, and this empty body would run instead.
  virtual void outputLocationStatusChanged(std::string /*name*/, const tovi::OutputLocationStatus& /*status*/) {}
  virtual void finishingConsumableStateChanged(const std::string& /*name*/, std::int32_t /*value*/,
                                               tovi::ConsumableStateInfo /*state*/) {}
  virtual void wasteContainerChanged(std::string /*name*/, tovi::WasteContainerStatus /*status*/) {}
  virtual void finishingValueAChanged(std::int32_t /*value*/) {}
  virtual void finishingValueBChanged(std::int32_t /*value*/) {}
  virtual void finishingValueCChanged(std::int32_t /*value*/) {}
  virtual void finishingValueDChanged(std::int32_t /*value*/) {}
  virtual void finishingNamedValueChanged(std::string /*name*/, std::int32_t /*value*/) {}
  virtual void finishingFlagChanged(bool /*flag*/) {}
  virtual ~IConfigClient() = default;
};

}  // namespace zelk
