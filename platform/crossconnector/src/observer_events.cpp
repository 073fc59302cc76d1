#include "observer_events.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace wolt {
namespace {

using Observer = IWoltZelkConnector::IZelkWoltObserver;
using Delivery = connectorsim::Delivery<Observer>;
using Binder = std::function<Delivery(const std::string&, const std::vector<simcore::Value>&)>;

template <class Method>
Binder binder(Method method) {
  return [method](const std::string& operation, const std::vector<simcore::Value>& args) {
    return connectorsim::bindCall(method, operation, args);
  };
}

#define ZELK_OBSERVER_EVENT(name) {#name, binder(&Observer::name)}

const std::map<std::string, Binder>& events() {
  static const std::map<std::string, Binder> table = {
      ZELK_OBSERVER_EVENT(moduleOfflineChanged),
      ZELK_OBSERVER_EVENT(crossFinishingNamedValueChanged),
      ZELK_OBSERVER_EVENT(crossOutputLocationStatusChanged),
      ZELK_OBSERVER_EVENT(crossConsumableStateChanged),
      ZELK_OBSERVER_EVENT(crossFinishingConsumableStateChanged),
      ZELK_OBSERVER_EVENT(crossWasteContainerChanged),
      ZELK_OBSERVER_EVENT(crossWarmUpTimeChanged),
      ZELK_OBSERVER_EVENT(dfdValueAChanged),
      ZELK_OBSERVER_EVENT(dfdValueBChanged),
      ZELK_OBSERVER_EVENT(finishingValueAChanged),
      ZELK_OBSERVER_EVENT(finishingValueBChanged),
      ZELK_OBSERVER_EVENT(dfdValueCChanged),
      ZELK_OBSERVER_EVENT(crossPrinterValuesChanged),
  };
  return table;
}

#undef ZELK_OBSERVER_EVENT

}  // namespace

Delivery bindObserverEvent(const std::string& operation, const std::vector<simcore::Value>& args) {
  const auto it = events().find(operation);
  if (it == events().end()) throw std::invalid_argument("unknown cross connector observer operation: " + operation);
  return it->second(operation, args);
}

}  // namespace wolt
