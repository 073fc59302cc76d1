#include "cross_library.h"
#include "observer_events.h"
#include "wolt/IWoltZelkConnector.h"
#include "wolt/control.h"

namespace wolt {

std::shared_ptr<IWoltZelkConnector> WOLTConnector::GetPrinterWoltZelkConnector() {
  return CrossLibrary::instance().handOut(woltsim::Engine::Printer);
}

std::shared_ptr<IWoltZelkConnector> WOLTConnector::GetScannerWoltZelkConnector() {
  return CrossLibrary::instance().handOut(woltsim::Engine::Scanner);
}

}  // namespace wolt

namespace woltsim {

void setPresent(Engine engine, bool present) { wolt::CrossLibrary::instance().setPresent(engine, present); }

void fireEvent(const std::string& operation, const std::vector<simcore::Value>& args) { bindEvent(operation, args)(); }

BoundEvent bindEvent(const std::string& operation, const std::vector<simcore::Value>& args) {
  return
      [delivery = wolt::observerEvents().bind(operation, args)] { wolt::CrossLibrary::instance().fireEvent(delivery); };
}

const std::vector<std::string>& operations() {
  // Either engine would do, since both connectors are built with the same operation names.
  return wolt::CrossLibrary::instance().failures(Engine::Printer).operations();
}

void setFailure(Engine engine, const std::string& operation, const std::string& message, simcore::Failing failing) {
  wolt::CrossLibrary::instance().failures(engine).set(operation, message, failing);
}

void clearFailure(Engine engine, const std::string& operation) {
  wolt::CrossLibrary::instance().failures(engine).clear(operation);
}

const std::vector<std::string>& eventOperations() {
  // The static keeps the returned reference valid after the call.
  static const std::vector<std::string> names = wolt::observerEvents().names();
  return names;
}

const std::vector<simcore::Signature>& eventSignatures() {
  static const std::vector<simcore::Signature> signatures = wolt::observerEvents().signatures();
  return signatures;
}

void checkEvent(const std::string& operation, const std::vector<simcore::Value>& args) { bindEvent(operation, args); }

std::size_t observerCount(Engine engine) { return wolt::CrossLibrary::instance().observerCount(engine); }

void resetEngine() { wolt::CrossLibrary::instance().resetEngine(); }

void reset() { wolt::CrossLibrary::instance().reset(); }

simcore::EventThread& eventThread() { return wolt::CrossLibrary::instance().events(); }

}  // namespace woltsim
