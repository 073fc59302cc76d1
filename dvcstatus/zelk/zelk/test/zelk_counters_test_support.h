#pragma once
// Shared by the counter server tests: a fixture that starts every test from a
// quiet simulated engine, short ways to set its answers and fire its events
// in transcript notation, and a look for one trace line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "simclients/make_client.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "tovi/control.h"
#include "tovi/counters.h"
#include "zelk_counters.h"

namespace counterstest {

// From now on the engine answers OPERATION (with any arguments) with VALUE,
// written in transcript notation.
inline void answer(const std::string& operation, const std::string& value) {
  configsim::setAnswer(operation, {}, simcore::parseValue(value));
}

// The config connector calls OPERATION with one argument on every registered
// client, from its own thread.
inline void fire(const std::string& operation, const std::string& argument) {
  configsim::fireEvent(operation, {simcore::parseValue(argument)});
}

inline std::shared_ptr<zelk::ZelkCounters> makeCounters(std::shared_ptr<IActiveObject> activeObject,
                                                        zelk::EngineType engineType) {
  return std::shared_ptr<zelk::ZelkCounters>(new zelk::ZelkCounters(std::move(activeObject), engineType));
}

inline std::shared_ptr<tovi::ICounterClient> counterClient(const std::string& role, const std::string& handle) {
  return simclients::as<tovi::ICounterClient>(simclients::makeClient(role, handle));
}

// Whether CAPTURE holds a trace line at LEVEL with exactly MESSAGE.
inline bool hasTrace(const pell::Capture& capture, int level, const std::string& message) {
  for (const auto& trace : capture.traces()) {
    if (trace.level == level && trace.message == message) return true;
  }
  return false;
}

class CountersFixture : public ::testing::Test {
protected:
  CountersFixture() {
    configsim::reset();
    tovisim::reset();
  }

  ~CountersFixture() override {
    activeobject::waitAllIdle();
    configsim::reset();
    tovisim::reset();
  }

  // Waits until every posted notification and engine event has run.
  static void settle() { activeobject::waitAllIdle(); }

  std::vector<std::string> engineLines() const { return mRecords.linesStartingWith("engine "); }
  std::vector<std::string> clientLines() const { return mRecords.linesStartingWith("client "); }

  simcore::RecordCapture mRecords;
  pell::Capture mCapture{3};
  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
};

}  // namespace counterstest
