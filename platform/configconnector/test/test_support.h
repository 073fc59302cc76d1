/*
 * Turns the callbacks of a config client into lines of text in a call log, so that tests can
 * compare sequences of events as strings. An override formats its arguments with args and hands
 * the result to note from the recorder base. The fixture ties the clients it makes to its own log,
 * and resets the simulation around a test because the server it works on is shared with other
 * tests.
 */
#pragma once
// Test helpers: an IConfigClient that logs every call it receives, and the
// fixture the config connector tests start from.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "configconnector/IConfigClient.h"
#include "configconnector/IConfigServer.h"
#include "configconnector/control.h"
#include "simcore/work_tracker.h"
#include "simcoretest/test_support.h"
#include "tovi/notation.h"

namespace configtest {

// Ends the recursion of the template below and must be declared before it: a call without
// arguments offers no type through which a later declaration could be found.
inline std::string args() { return ""; }
template <class First, class... Rest>
std::string args(const First& first, const Rest&... rest) {
  // Puts a space before each argument, so the result can be appended straight to a callback's
  // name: args(1, 2) gives " 1 2".
  return " " + tovisim::format(first) + args(rest...);
}

// The inherited constructor takes the client's name and the log. Callback names are written out by
// hand as text, so renaming a method means changing its string as well.
class RecordingConfigClient : public zelk::IConfigClient, public simcoretest::Recorder {
public:
  using Recorder::Recorder;

  void printEngineStateChanged(const tovi::PrintEngineStateInfo& info) override {
    note("printEngineStateChanged" + args(info));
  }
  void printerValueAChanged(std::int32_t value) override { note("printerValueAChanged" + args(value)); }
  void moduleStatusChanged(const tovi::ModuleStatus& status) override { note("moduleStatusChanged" + args(status)); }
  void printerValueBChanged(std::int32_t value) override { note("printerValueBChanged" + args(value)); }
  void maintenanceRequired(const tovi::MaintenanceRequiredType& type) override {
    note("maintenanceRequired" + args(type));
  }
  void consumableStateChanged(const std::string& name, std::int32_t value,
                              const tovi::ConsumableStateInfo& state) override {
    note("consumableStateChanged" + args(name, value, state));
  }
  void generalInfoChanged(const tovi::GeneralInfo& info) override { note("generalInfoChanged" + args(info)); }
  void printerValueCChanged(std::int32_t value) override { note("printerValueCChanged" + args(value)); }
  void scannerStateChanged(tovi::ScannerState state) override { note("scannerStateChanged" + args(state)); }
  void scanMediaInfoChanged(const tovi::ScanMediaInfo& info) override { note("scanMediaInfoChanged" + args(info)); }
  void adfCoverStateChanged(const tovi::AdfCoverState& state) override { note("adfCoverStateChanged" + args(state)); }
  void scannerFlagChanged(bool flag) override { note("scannerFlagChanged" + args(flag)); }
  void countersChanged(const tovi::CombinedCounters& counters) override { note("countersChanged" + args(counters)); }
  // Has no arguments, so the bare name is noted without a trailing space.
  void configurationEvent() override { note("configurationEvent"); }
  void cleaningValueAChanged(std::int32_t value) override { note("cleaningValueAChanged" + args(value)); }
  void cleaningValueBChanged(std::int32_t value) override { note("cleaningValueBChanged" + args(value)); }
  // Some callbacks take their arguments by value and others by const reference. The signatures
  // have to match those of the interface, or override makes the compiler reject them.
  void outputLocationStatusChanged(std::string name, const tovi::OutputLocationStatus& status) override {
    note("outputLocationStatusChanged" + args(name, status));
  }
  void finishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                       tovi::ConsumableStateInfo state) override {
    note("finishingConsumableStateChanged" + args(name, value, state));
  }
  void wasteContainerChanged(std::string name, tovi::WasteContainerStatus status) override {
    note("wasteContainerChanged" + args(name, status));
  }
  void finishingValueAChanged(std::int32_t value) override { note("finishingValueAChanged" + args(value)); }
  void finishingValueBChanged(std::int32_t value) override { note("finishingValueBChanged" + args(value)); }
  void finishingValueCChanged(std::int32_t value) override { note("finishingValueCChanged" + args(value)); }
  void finishingValueDChanged(std::int32_t value) override { note("finishingValueDChanged" + args(value)); }
  void finishingNamedValueChanged(std::string name, std::int32_t value) override {
    note("finishingNamedValueChanged" + args(name, value));
  }
  void finishingFlagChanged(bool flag) override { note("finishingFlagChanged" + args(flag)); }
};

// Starts and ends every test with a quiet simulated engine, reset; the
// clients a test makes log to one call log.
class ConfigClientTest : public ::testing::Test {
protected:
  void SetUp() override { configsim::reset(); }
  void TearDown() override {
    // Lets the engine thread finish calls still under way while the log they write to exists,
    // since the fixture's members are destroyed only after TearDown. The reset then drops clients
    // and listeners.
    simcore::waitQuiet();
    configsim::reset();
  }

  // Clients made here share one log, so a test can check the order of calls across several of
  // them.
  std::shared_ptr<RecordingConfigClient> newClient(const std::string& name) {
    return std::make_shared<RecordingConfigClient>(name, log);
  }

  // Fetched while the fixture is constructed, before SetUp runs. It is the same object in each
  // test, so values written to it would carry over without the resets.
  std::shared_ptr<configconnector::IConfigServer> server = configconnector::Connector::getConfigServer();
  simcoretest::CallLog log;
};

}  // namespace configtest
