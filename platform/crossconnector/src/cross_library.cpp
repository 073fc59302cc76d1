#include "cross_library.h"

#include "observer_events.h"

namespace wolt {

CrossLibrary& CrossLibrary::instance() {
  static CrossLibrary* library = new CrossLibrary;
  return *library;
}

CrossLibrary::CrossLibrary()
    : mPrinter(std::make_shared<SimulatedWoltConnector>("printer")),
      mScanner(std::make_shared<SimulatedWoltConnector>("scanner")) {}

const std::shared_ptr<SimulatedWoltConnector>& CrossLibrary::connector(woltsim::Engine engine) const {
  return engine == woltsim::Engine::Printer ? mPrinter : mScanner;
}

std::shared_ptr<IWoltZelkConnector> CrossLibrary::handOut(woltsim::Engine engine) const {
  const bool present = engine == woltsim::Engine::Printer ? mPrinterPresent.load() : mScannerPresent.load();
  if (!present) return nullptr;
  return connector(engine);
}

void CrossLibrary::setPresent(woltsim::Engine engine, bool present) {
  (engine == woltsim::Engine::Printer ? mPrinterPresent : mScannerPresent) = present;
}

void CrossLibrary::fireEvent(const connectorsim::Delivery<IWoltZelkConnector::IZelkWoltObserver>& delivery) {
  // The observers registered when the event fires receive it, unless they
  // withdraw before their turn.
  const auto& observers = mPrinter->observers();
  mEvents.post([&observers, registered = observers.snapshot(), delivery] { observers.forEach(registered, delivery); });
}

std::size_t CrossLibrary::observerCount(woltsim::Engine engine) const { return connector(engine)->observers().size(); }

simcore::FailureBook& CrossLibrary::failures(woltsim::Engine engine) const { return connector(engine)->failures(); }

void CrossLibrary::resetEngine() {
  mPrinterPresent = true;
  mScannerPresent = true;
  mPrinter->failures().clearAll();
  mScanner->failures().clearAll();
}

void CrossLibrary::reset() {
  resetEngine();
  mPrinter->clearObservers();
  mScanner->clearObservers();
}

}  // namespace wolt
