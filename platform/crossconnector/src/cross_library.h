#pragma once
// The simulated cross connector library: the printer's and the scanner's
// connector, whether each is handed out, and the "cross" thread on which
// observers are called.
//
// Threads: every operation may be called from any thread; the presence flags
// are atomic, the connectors guard their own observers.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "connectorsim/bind_call.h"
#include "simcore/event_thread.h"
#include "simcore/notation.h"
#include "simulated_wolt_connector.h"
#include "wolt/control.h"

namespace wolt {

class CrossLibrary {
public:
  // The process's one library; never destroyed, so that it outlives every
  // caller that still uses a connector while the process ends.
  static CrossLibrary& instance();

  CrossLibrary();
  CrossLibrary(const CrossLibrary&) = delete;
  CrossLibrary& operator=(const CrossLibrary&) = delete;

  // The connector, or an empty pointer while it is set absent.
  std::shared_ptr<IWoltZelkConnector> handOut(woltsim::Engine engine) const;
  void setPresent(woltsim::Engine engine, bool present);
  void fireEvent(const connectorsim::Delivery<IWoltZelkConnector::IZelkWoltObserver>& delivery);
  std::size_t observerCount(woltsim::Engine engine) const;
  simcore::FailureBook& failures(woltsim::Engine engine) const;
  void resetEngine();
  void reset();

  // The thread the library calls back on.
  simcore::EventThread& events() { return mEvents; }

private:
  const std::shared_ptr<SimulatedWoltConnector>& connector(woltsim::Engine engine) const;

  const std::shared_ptr<SimulatedWoltConnector> mPrinter;
  const std::shared_ptr<SimulatedWoltConnector> mScanner;
  std::atomic<bool> mPrinterPresent{true};
  std::atomic<bool> mScannerPresent{true};
  simcore::EventThread mEvents{"cross"};
};

}  // namespace wolt
