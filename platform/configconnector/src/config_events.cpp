#include "config_events.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace configconnector {
namespace {

using Delivery = connectorsim::Delivery<zelk::IConfigClient>;
using Binder = std::function<Delivery(const std::string&, const std::vector<simcore::Value>&)>;

template <class Method>
Binder binder(Method method) {
  return [method](const std::string& operation, const std::vector<simcore::Value>& args) {
    return connectorsim::bindCall(method, operation, args);
  };
}

#define ZELK_CONFIG_EVENT(name) {#name, binder(&zelk::IConfigClient::name)}

const std::map<std::string, Binder>& events() {
  static const std::map<std::string, Binder> table = {
      ZELK_CONFIG_EVENT(printEngineStateChanged),
      ZELK_CONFIG_EVENT(printerValueAChanged),
      ZELK_CONFIG_EVENT(moduleStatusChanged),
      ZELK_CONFIG_EVENT(printerValueBChanged),
      ZELK_CONFIG_EVENT(maintenanceRequired),
      ZELK_CONFIG_EVENT(consumableStateChanged),
      ZELK_CONFIG_EVENT(generalInfoChanged),
      ZELK_CONFIG_EVENT(printerValueCChanged),
      ZELK_CONFIG_EVENT(scannerStateChanged),
      ZELK_CONFIG_EVENT(scanMediaInfoChanged),
      ZELK_CONFIG_EVENT(adfCoverStateChanged),
      ZELK_CONFIG_EVENT(scannerFlagChanged),
      ZELK_CONFIG_EVENT(countersChanged),
      ZELK_CONFIG_EVENT(configurationEvent),
      ZELK_CONFIG_EVENT(cleaningValueAChanged),
      ZELK_CONFIG_EVENT(cleaningValueBChanged),
      ZELK_CONFIG_EVENT(outputLocationStatusChanged),
      ZELK_CONFIG_EVENT(finishingConsumableStateChanged),
      ZELK_CONFIG_EVENT(wasteContainerChanged),
      ZELK_CONFIG_EVENT(finishingValueAChanged),
      ZELK_CONFIG_EVENT(finishingValueBChanged),
      ZELK_CONFIG_EVENT(finishingValueCChanged),
      ZELK_CONFIG_EVENT(finishingValueDChanged),
      ZELK_CONFIG_EVENT(finishingNamedValueChanged),
      ZELK_CONFIG_EVENT(finishingFlagChanged),
  };
  return table;
}

#undef ZELK_CONFIG_EVENT

}  // namespace

Delivery bindConfigEvent(const std::string& operation, const std::vector<simcore::Value>& args) {
  const auto it = events().find(operation);
  if (it == events().end()) throw std::invalid_argument("unknown config client operation: " + operation);
  return it->second(operation, args);
}

}  // namespace configconnector
