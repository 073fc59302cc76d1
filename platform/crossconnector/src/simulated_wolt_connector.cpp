#include "simulated_wolt_connector.h"

#include "simcore/object_name.h"
#include "tovi/notation.h"

namespace wolt {

using tovisim::format;

// mFailures is built from mEngine, so mEngine must stay declared before it; the parameter has
// already been moved from by then.
SimulatedWoltConnector::SimulatedWoltConnector(std::string engine)
    : mEngine(std::move(engine)),
      mFailures(mEngine + " cross connector", {"connect", "setOfflineModulesToAbsent", "ejectStack", "crossRequestA",
                                               "crossRequestB", "registerObserver", "unregisterObserver"}) {}

void SimulatedWoltConnector::recordCall(const std::string& operation, const std::string& argText) {
  simcore::Record call = simcore::Record::call("cross", {mEngine}, operation);
  if (!argText.empty()) call.arguments.push_back(argText);
  mFailures.recordOrThrow(std::move(call));
}

void SimulatedWoltConnector::connect() { recordCall("connect"); }

void SimulatedWoltConnector::setOfflineModulesToAbsent() { recordCall("setOfflineModulesToAbsent"); }

void SimulatedWoltConnector::ejectStack(std::string stack) { recordCall("ejectStack", format(stack)); }

void SimulatedWoltConnector::crossRequestA(std::int32_t value) { recordCall("crossRequestA", format(value)); }

void SimulatedWoltConnector::crossRequestB(std::int32_t value) { recordCall("crossRequestB", format(value)); }

void SimulatedWoltConnector::registerObserver(std::shared_ptr<Observer> observer) {
  recordCall("registerObserver", simcore::objectRef(observer));
  // A null observer is recorded as null but never enters the list.
  if (observer) mObservers.add(std::move(observer));
}

void SimulatedWoltConnector::unregisterObserver(std::shared_ptr<Observer> observer) {
  recordCall("unregisterObserver", simcore::objectRef(observer));
  mObservers.remove(observer.get());
}

}  // namespace wolt
