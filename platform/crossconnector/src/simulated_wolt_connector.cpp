#include "simulated_wolt_connector.h"

#include "simcore/object_name.h"
#include "simcore/recorder.h"
#include "tovi/notation.h"

namespace wolt {

using tovisim::format;

SimulatedWoltConnector::SimulatedWoltConnector(std::string engine) : mEngine(std::move(engine)) {}

void SimulatedWoltConnector::recordCall(const std::string& operationAndArgs) const {
  simcore::record("cross " + mEngine + " " + operationAndArgs);
}

void SimulatedWoltConnector::connect() { recordCall("connect"); }

void SimulatedWoltConnector::setOfflineModulesToAbsent() { recordCall("setOfflineModulesToAbsent"); }

void SimulatedWoltConnector::ejectStack(std::string stack) { recordCall("ejectStack " + format(stack)); }

void SimulatedWoltConnector::crossRequestA(std::int32_t value) { recordCall("crossRequestA " + format(value)); }

void SimulatedWoltConnector::crossRequestB(std::int32_t value) { recordCall("crossRequestB " + format(value)); }

void SimulatedWoltConnector::registerObserver(std::shared_ptr<Observer> observer) {
  recordCall("registerObserver " + simcore::objectRef(observer));
  if (observer) mObservers.add(std::move(observer));
}

void SimulatedWoltConnector::unregisterObserver(std::shared_ptr<Observer> observer) {
  recordCall("unregisterObserver " + simcore::objectRef(observer));
  mObservers.remove(observer.get());
}

}  // namespace wolt
