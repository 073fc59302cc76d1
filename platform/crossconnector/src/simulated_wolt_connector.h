#pragma once
// A simulated cross connector, one per engine: records every call, throws
// for those set to fail (which then change nothing), and keeps the observers
// registered with it, which the connector library calls back on
// its "cross" thread.
//
// Threads: every operation may be called from any thread; the observer list
// has its own mutex and no lock is held while an observer runs.

#include <cstddef>
#include <memory>
#include <string>

#include "simcore/failure_book.h"
#include "simcore/subscribers.h"
#include "wolt/IWoltZelkConnector.h"

namespace wolt {

class SimulatedWoltConnector : public IWoltZelkConnector {
public:
  using Observer = IWoltZelkConnector::IZelkWoltObserver;

  // ENGINE names the connector in its lines: "printer" or "scanner".
  explicit SimulatedWoltConnector(std::string engine);
  SimulatedWoltConnector(const SimulatedWoltConnector&) = delete;
  SimulatedWoltConnector& operator=(const SimulatedWoltConnector&) = delete;

  void connect() override;
  void setOfflineModulesToAbsent() override;
  void ejectStack(std::string stack) override;
  void crossRequestA(std::int32_t value) override;
  void crossRequestB(std::int32_t value) override;
  void registerObserver(std::shared_ptr<Observer> observer) override;
  void unregisterObserver(std::shared_ptr<Observer> observer) override;

  const simcore::Subscribers<Observer>& observers() const { return mObservers; }
  void clearObservers() { mObservers.clear(); }
  simcore::FailureBook& failures() { return mFailures; }

private:
  // Records "cross ENGINE OPERATION [ARG]", or throws the failure set for
  // OPERATION after recording it with the failure.
  void recordCall(const std::string& operation, const std::string& argText = std::string());

  const std::string mEngine;
  simcore::FailureBook mFailures;
  simcore::Subscribers<Observer> mObservers;
};

}  // namespace wolt
