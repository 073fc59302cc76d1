#pragma once
// Test helpers: a thread-safe call log, a one-shot signal between threads,
// and an IConfigClient that logs every call it receives.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "configconnector/IConfigClient.h"
#include "simcore/thread_label.h"
#include "tovi/notation.h"

namespace configtest {

// What the fakes received, "NAME OPERATION ARG ... @THREAD", in call order.
class CallLog {
public:
  void add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.push_back(entry + " @" + simcore::threadLabel());
  }
  std::vector<std::string> entries() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEntries;
  }

private:
  mutable std::mutex mMutex;
  std::vector<std::string> mEntries;
};

// Set once on one thread, waited for on another.
class Signal {
public:
  void set() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mSet = true;
    }
    mChanged.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mSet; });
  }

private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mSet = false;
};

inline std::string args() { return ""; }
template <class First, class... Rest>
std::string args(const First& first, const Rest&... rest) {
  return " " + tovisim::format(first) + args(rest...);
}

class RecordingConfigClient : public zelk::IConfigClient {
public:
  RecordingConfigClient(std::string name, CallLog& log) : mName(std::move(name)), mLog(log) {}

  // Runs after each call is logged, on the calling thread.
  std::function<void()> react;

  void printEngineStateChanged(const tovi::PrintEngineStateInfo& info) override {
    note("printEngineStateChanged" + args(info));
  }
  void printerValueAChanged(std::int32_t value) override { note("printerValueAChanged" + args(value)); }
  void moduleStatusChanged(const tovi::ModuleStatus& status) override {
    note("moduleStatusChanged" + args(status));
  }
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
  void adfCoverStateChanged(const tovi::AdfCoverState& state) override {
    note("adfCoverStateChanged" + args(state));
  }
  void scannerFlagChanged(bool flag) override { note("scannerFlagChanged" + args(flag)); }
  void countersChanged(const tovi::CombinedCounters& counters) override { note("countersChanged" + args(counters)); }
  void configurationEvent() override { note("configurationEvent"); }
  void cleaningValueAChanged(std::int32_t value) override { note("cleaningValueAChanged" + args(value)); }
  void cleaningValueBChanged(std::int32_t value) override { note("cleaningValueBChanged" + args(value)); }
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

private:
  void note(const std::string& call) {
    mLog.add(mName + " " + call);
    if (react) react();
  }

  const std::string mName;
  CallLog& mLog;
};

}  // namespace configtest
