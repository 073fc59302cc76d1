// The module's own delivery paths, without the simulator: the stand-in
// libraries are linked in, the clients are counting ones, and nothing is
// parsed or recorded on the way.
//
// - event/...: an engine notification handed to printer status servers as
//   the config connector's thread hands it (IConfigClient), posted to each
//   server's active object and delivered to its client there; one server,
//   and sixteen in turn. The reference is the bare active object running an
//   item of the same shape that calls a client.
// - power/sessions:N: one printer power state from the power manager through
//   the central server to N sessions' printer status clients, for N = 1, 10,
//   100 and 1000. The ratio rows compare the time per session with that at
//   ten sessions: near 1 when the cost grows linearly with N.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "bench_ratios.h"
#include "kalmi/control.h"
#include "standins/reset.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"
#include "tovi/printer.h"
#include "zelk_printerstatus.h"
#include "zelk_server.h"

namespace {

// Counts deliveries from any number of threads; the waiter names the count
// it waits for before the work starts.
class Completion {
public:
  void expect(std::int64_t target) { mTarget.store(target); }
  void done() {
    if (mDone.fetch_add(1) + 1 >= mTarget.load()) {
      threadsafety::MutexLock lock(mMutex);
      mReached.notifyAll();
    }
  }
  void wait() {
    threadsafety::MutexLock lock(mMutex);
    mReached.wait(mMutex, [this] { return mDone.load() >= mTarget.load(); });
  }

private:
  threadsafety::Mutex mMutex;
  threadsafety::CondVar mReached;
  std::atomic<std::int64_t> mDone{0};
  std::atomic<std::int64_t> mTarget{0};
};

// A printer status client that only counts the deliveries the benchmarks
// cause.
class CountingPrinterClient : public tovi::IPrinterStatusClient {
public:
  explicit CountingPrinterClient(Completion& completion) : mCompletion(completion) {}
  void printEngineStateChanged(const tovi::PrintEngineStateInfo& /*info*/) override { mCompletion.done(); }
  void printerValueAChanged(std::int32_t /*value*/) override { mCompletion.done(); }
  void moduleStatusChanged(const tovi::ModuleStatus& /*status*/) override {}
  void printerValueBChanged(std::int32_t /*value*/) override {}
  void maintenanceRequired(const tovi::MaintenanceRequiredType& /*type*/) override {}
  void consumableStateChanged(const std::string& /*name*/, std::int32_t /*value*/,
                              const tovi::ConsumableStateInfo& /*state*/) override {}
  void printerValueCChanged(std::int32_t /*value*/) override {}
  void printerValueDChanged(std::int32_t /*value*/) override {}
  void generalInfoChanged(const tovi::GeneralInfo& /*info*/) override {}
  void printerValueEChanged(std::int32_t /*value*/) override {}
  void crossPrinterValuesChanged(std::int32_t /*a*/, std::int32_t /*b*/, std::int32_t /*c*/) override {}

private:
  Completion& mCompletion;
};

using standins::resetStandIns;

constexpr std::int64_t kBatch = 1024;

// ---- engine events -----------------------------------------------------------

// The reference: the same delivery written directly on an active object.
void EventThroughActiveObject(benchmark::State& state) {
  Completion completion;
  auto client = std::make_shared<CountingPrinterClient>(completion);
  const auto activeObject = IObjectFactory::GetObjectFactory()->create();
  std::int64_t delivered = 0;
  for (auto _ : state) {
    delivered += kBatch;
    completion.expect(delivered);
    for (std::int64_t i = 0; i < kBatch; ++i) {
      activeObject->postFunction(
          [client, raw = client.get(), value = static_cast<std::int32_t>(i)] { raw->printerValueAChanged(value); });
    }
    completion.wait();
  }
  state.SetItemsProcessed(delivered);
}

void EventThroughPrinterStatus(benchmark::State& state) {
  const auto servers = static_cast<std::size_t>(state.range(0));
  resetStandIns();
  Completion completion;
  std::vector<std::shared_ptr<zelk::ZelkPrinterStatus>> printerStatus;
  for (std::size_t i = 0; i < servers; ++i) {
    printerStatus.emplace_back(new zelk::ZelkPrinterStatus(nullptr, nullptr));
    printerStatus.back()->registerClient(std::make_shared<CountingPrinterClient>(completion));
  }
  activeobject::waitAllIdle();
  std::int64_t delivered = 0;
  for (auto _ : state) {
    delivered += kBatch;
    completion.expect(delivered);
    for (std::int64_t i = 0; i < kBatch; ++i) {
      printerStatus[static_cast<std::size_t>(i) % servers]->printerValueAChanged(static_cast<std::int32_t>(i));
    }
    completion.wait();
  }
  state.SetItemsProcessed(delivered);
  for (const auto& server : printerStatus) server->unregisterClient();
  activeobject::waitAllIdle();
  resetStandIns();
}

// ---- power state fan-out -------------------------------------------------------

// The central server through its connect phase, with N sessions that each
// have a printer status client.
class ServerWithSessions {
public:
  ServerWithSessions(std::size_t sessions, Completion& completion) {
    resetStandIns();
    phase(&zelk::ZelkServer::registerPhase);
    phase(&zelk::ZelkServer::connectPhase);
    for (std::size_t i = 0; i < sessions; ++i) {
      mSessions.push_back(mServer->registerClient("session" + std::to_string(i)));
      mSessions.back()->getPrinterStatus(std::make_shared<CountingPrinterClient>(completion));
    }
    activeobject::waitAllIdle();
  }
  ~ServerWithSessions() {
    for (const auto& session : mSessions) session->releaseServers();
    mSessions.clear();
    phase(&zelk::ZelkServer::terminatePhase);
    activeobject::waitAllIdle();
    resetStandIns();
  }
  ServerWithSessions(const ServerWithSessions&) = delete;
  ServerWithSessions& operator=(const ServerWithSessions&) = delete;

private:
  void phase(void (zelk::ZelkServer::*which)()) {
    mActiveObject->postFunction([this, which] { ((*mServer).*which)(); });
    activeobject::waitAllIdle();
  }

  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
  std::shared_ptr<zelk::ZelkServer> mServer{new zelk::ZelkServer(mActiveObject)};
  std::vector<std::shared_ptr<tovi::IServerSession>> mSessions;
};

void PowerStateToSessions(benchmark::State& state) {
  const auto sessions = state.range(0);
  Completion completion;
  ServerWithSessions server(static_cast<std::size_t>(sessions), completion);
  constexpr std::int32_t kPrinter = 1;
  constexpr std::int32_t kReady = 10;
  constexpr std::int32_t kError = 9;
  std::int64_t delivered = 0;
  bool ready = false;
  for (auto _ : state) {
    delivered += sessions;
    completion.expect(delivered);
    ready = !ready;  // a new state each time, so that every session publishes it
    kalmisim::fireStateChanged(kPrinter, ready ? kReady : kError);
    completion.wait();
  }
  state.SetItemsProcessed(delivered);
}

const std::int64_t kSessionCounts[] = {1, 10, 100, 1000};

void registerBenchmarks() {
  benchmark::RegisterBenchmark("event/activeobject", EventThroughActiveObject)->UseRealTime();
  benchmark::RegisterBenchmark("event/printerstatus", EventThroughPrinterStatus)->Arg(1)->Arg(16)->UseRealTime();
  auto* power = benchmark::RegisterBenchmark("power/sessions", PowerStateToSessions)->UseRealTime();
  for (const std::int64_t sessions : kSessionCounts) power->Arg(sessions);
}

std::vector<zelkbench::RatioRow> ratioRows() {
  using zelkbench::Better;
  std::vector<zelkbench::RatioRow> rows = {
      {"engine event, 1 server: time per event, module / bare active object", "event/printerstatus/1/real_time",
       "event/activeobject/real_time", "real_time_ns", "ns", Better::Lower, 0},
      {"engine event, 16 servers / 1 server: time per event", "event/printerstatus/16/real_time",
       "event/printerstatus/1/real_time", "real_time_ns", "ns", Better::Lower, 0},
  };
  // Time per iteration over sessions is the time per session; the ratio of
  // items per second inverts it.
  for (const std::int64_t sessions : kSessionCounts) {
    if (sessions == 10) continue;
    rows.push_back({"power state, time per session: " + std::to_string(sessions) + " sessions / 10",
                    "power/sessions/10/real_time", "power/sessions/" + std::to_string(sessions) + "/real_time",
                    "items_per_second", "sessions/s", Better::Lower, sessions > 10 ? 2.0 : 0.0});
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  registerBenchmarks();
  return zelkbench::runWithRatios(argc, argv, ratioRows());
}
