// Our active object beside Boost.Asio in one run: a strand, and an
// io_context run by one thread, doing the same work.
//
// - throughput: batches of posts until the last item has run, from one
//   producer to one executor, from four producers to one, and from one
//   producer to sixteen executors in turn;
// - latency: one post at a time, the time from the post until its item runs,
//   as p50 and p99.
//
// Items are shaped like the module's posts (a lambda holding a shared
// pointer, a pointer and an int) or carry a 10-character string; each post
// builds a new one, as the module does.
//
// Run without arguments it is a Google Benchmark program that ends with its
// ratio rows (bench_ratios.h). With
//   bench_activeobject --repeat EXECUTOR/ITEM COUNT
// (EXECUTOR: activeobject, strand or context; ITEM: module or string) it
// posts COUNT items to one executor and nothing else, for an instruction
// count under callgrind (bench/callgrind-activeobject.sh).

#include <benchmark/benchmark.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "bench_ratios.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"

namespace {

// ---- executors ---------------------------------------------------------------

// COUNT of our active objects.
class ActiveObjects {
public:
  explicit ActiveObjects(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) mObjects.push_back(IObjectFactory::GetObjectFactory()->create());
  }
  template <class F>
  void post(std::size_t index, F&& function) {
    mObjects[index]->postFunction(std::forward<F>(function));
  }

private:
  std::vector<std::shared_ptr<IActiveObject>> mObjects;
};

// An io_context and the one thread that runs it.
class RunningContext {
public:
  RunningContext() : mWork(boost::asio::make_work_guard(mContext)), mThread([this] { mContext.run(); }) {}
  ~RunningContext() {
    mWork.reset();
    mThread.join();
  }
  boost::asio::io_context& context() { return mContext; }

private:
  boost::asio::io_context mContext;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> mWork;
  std::thread mThread;
};

// COUNT strands on one io_context run by one thread, as strands are used.
class AsioStrands {
public:
  explicit AsioStrands(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) mStrands.emplace_back(mRunning.context().get_executor());
  }
  template <class F>
  void post(std::size_t index, F&& function) {
    boost::asio::post(mStrands[index], std::forward<F>(function));
  }

private:
  RunningContext mRunning;
  std::vector<boost::asio::strand<boost::asio::io_context::executor_type>> mStrands;
};

// COUNT io_contexts, each run by a thread of its own: one thread per
// executor, as with our active objects.
class AsioContexts {
public:
  explicit AsioContexts(std::size_t count) : mRunning(count) {}
  template <class F>
  void post(std::size_t index, F&& function) {
    boost::asio::post(mRunning[index].context(), std::forward<F>(function));
  }

private:
  std::vector<RunningContext> mRunning;
};

// ---- items -------------------------------------------------------------------

// Counts the items that reached it; its waiter names the count it waits
// for before it posts, so that only the item that reaches it takes the mutex.
// One executor thread calls done() at a time.
class alignas(64) Completion {
public:
  void expect(std::int64_t target) { mTarget.store(target); }
  void done(std::int64_t weight) {
    mChecksum += weight;
    const std::int64_t count = mDone.load(std::memory_order_relaxed) + 1;
    mDone.store(count);
    if (count >= mTarget.load()) {
      threadsafety::MutexLock lock(mMutex);
      mReached.notifyOne();
    }
  }
  void wait() {
    threadsafety::MutexLock lock(mMutex);
    mReached.wait(mMutex, [this] { return mDone.load() >= mTarget.load(); });
  }
  std::int64_t checksum() const { return mChecksum; }

private:
  threadsafety::Mutex mMutex;
  threadsafety::CondVar mReached;
  std::atomic<std::int64_t> mDone{0};
  std::atomic<std::int64_t> mTarget{0};
  std::int64_t mChecksum = 0;  // only the executor thread writes it
};

// What an item refers to: the module's posts hold their server by shared
// pointer and by raw pointer.
struct Target {
  Completion completion;
};

// A lambda holding a shared pointer, a pointer and an int.
struct ModuleItem {
  static auto make(const std::shared_ptr<Target>& target, int value) {
    return [self = target, raw = target.get(), value] { raw->completion.done(value); };
  }
};

// A lambda holding a pointer and a 10-character string.
struct StringItem {
  static auto make(const std::shared_ptr<Target>& target, int /*value*/) {
    return [raw = target.get(), text = std::string("0123456789")] {
      raw->completion.done(static_cast<std::int64_t>(text.size()));
    };
  }
};

std::vector<std::shared_ptr<Target>> makeTargets(std::size_t count) {
  std::vector<std::shared_ptr<Target>> targets;
  for (std::size_t i = 0; i < count; ++i) targets.push_back(std::make_shared<Target>());
  return targets;
}

// A multiple of sixteen, so that every executor of sixteen gets as many.
constexpr std::int64_t kBatch = 1024;

// ---- throughput ----------------------------------------------------------------

// One producer posts batches of kBatch items to one executor.
template <class Executors, class Item>
void OneToOne(benchmark::State& state) {
  Executors executors(1);
  const auto target = makeTargets(1).front();
  std::int64_t posted = 0;
  for (auto _ : state) {
    posted += kBatch;
    target->completion.expect(posted);
    for (std::int64_t i = 0; i < kBatch; ++i) executors.post(0, Item::make(target, static_cast<int>(i)));
    target->completion.wait();
  }
  state.SetItemsProcessed(posted);
}

// One producer posts batches of kBatch items to sixteen executors in turn.
template <class Executors>
void OneToSixteen(benchmark::State& state) {
  constexpr std::size_t kExecutors = 16;
  Executors executors(kExecutors);
  const auto targets = makeTargets(kExecutors);
  std::int64_t posted = 0;
  for (auto _ : state) {
    posted += kBatch;
    for (const auto& target : targets) target->completion.expect(posted / static_cast<std::int64_t>(kExecutors));
    for (std::int64_t i = 0; i < kBatch; ++i) {
      const std::size_t index = static_cast<std::size_t>(i) % kExecutors;
      executors.post(index, ModuleItem::make(targets[index], static_cast<int>(i)));
    }
    for (const auto& target : targets) target->completion.wait();
  }
  state.SetItemsProcessed(posted);
}

// Four producers (the benchmark's threads) post to one shared executor, each
// batches of kBatch items that it waits for.
template <class Executors>
class FourToOne {
public:
  static void setup(const benchmark::State&) { sExecutors = std::make_unique<Executors>(1); }
  static void teardown(const benchmark::State&) { sExecutors.reset(); }
  static void run(benchmark::State& state) {
    const auto target = makeTargets(1).front();
    std::int64_t posted = 0;
    for (auto _ : state) {
      posted += kBatch;
      target->completion.expect(posted);
      for (std::int64_t i = 0; i < kBatch; ++i) sExecutors->post(0, ModuleItem::make(target, static_cast<int>(i)));
      target->completion.wait();
    }
    state.SetItemsProcessed(posted);
  }

private:
  static std::unique_ptr<Executors> sExecutors;
};

template <class Executors>
std::unique_ptr<Executors> FourToOne<Executors>::sExecutors;

// ---- latency --------------------------------------------------------------------

// One post at a time; the producer spins until the item has run and keeps
// the time from the post to the item's start. Reports p50 and p99 in ns.
template <class Executors>
void PostToRun(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Executors executors(1);
  struct Probe {
    std::atomic<Clock::rep> ranAt{0};
  };
  const auto probe = std::make_shared<Probe>();
  std::vector<double> samples;
  samples.reserve(1 << 20);
  for (auto _ : state) {
    probe->ranAt.store(0, std::memory_order_relaxed);
    const auto postedAt = Clock::now();
    executors.post(0, [self = probe, raw = probe.get(), offset = 0] {
      raw->ranAt.store(Clock::now().time_since_epoch().count() + offset, std::memory_order_release);
    });
    Clock::rep ranAt = 0;
    for (int look = 1; (ranAt = probe->ranAt.load(std::memory_order_acquire)) == 0; ++look) {
      // Now and then the core goes to whoever else can run on it: a worker
      // that shares the core with this loop would otherwise wait for the
      // scheduler's tick.
      if (look % 256 == 0) std::this_thread::yield();
    }
    if (samples.size() < samples.capacity()) {
      samples.push_back(
          std::chrono::duration<double, std::nano>(Clock::duration(ranAt) - postedAt.time_since_epoch()).count());
    }
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["p50_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[samples.size() * 99 / 100];
  }
}

// ---- registration -------------------------------------------------------------------

void registerBenchmarks() {
  benchmark::RegisterBenchmark("1to1/module/activeobject", OneToOne<ActiveObjects, ModuleItem>)->UseRealTime();
  benchmark::RegisterBenchmark("1to1/module/strand", OneToOne<AsioStrands, ModuleItem>)->UseRealTime();
  benchmark::RegisterBenchmark("1to1/module/context", OneToOne<AsioContexts, ModuleItem>)->UseRealTime();
  benchmark::RegisterBenchmark("1to1/string/activeobject", OneToOne<ActiveObjects, StringItem>)->UseRealTime();
  benchmark::RegisterBenchmark("1to1/string/strand", OneToOne<AsioStrands, StringItem>)->UseRealTime();
  benchmark::RegisterBenchmark("1to1/string/context", OneToOne<AsioContexts, StringItem>)->UseRealTime();
  benchmark::RegisterBenchmark("4to1/module/activeobject", FourToOne<ActiveObjects>::run)
      ->Setup(FourToOne<ActiveObjects>::setup)
      ->Teardown(FourToOne<ActiveObjects>::teardown)
      ->Threads(4)
      ->UseRealTime();
  benchmark::RegisterBenchmark("4to1/module/strand", FourToOne<AsioStrands>::run)
      ->Setup(FourToOne<AsioStrands>::setup)
      ->Teardown(FourToOne<AsioStrands>::teardown)
      ->Threads(4)
      ->UseRealTime();
  benchmark::RegisterBenchmark("4to1/module/context", FourToOne<AsioContexts>::run)
      ->Setup(FourToOne<AsioContexts>::setup)
      ->Teardown(FourToOne<AsioContexts>::teardown)
      ->Threads(4)
      ->UseRealTime();
  benchmark::RegisterBenchmark("1to16/module/activeobject", OneToSixteen<ActiveObjects>)->UseRealTime();
  benchmark::RegisterBenchmark("1to16/module/strand", OneToSixteen<AsioStrands>)->UseRealTime();
  benchmark::RegisterBenchmark("1to16/module/context", OneToSixteen<AsioContexts>)->UseRealTime();
  benchmark::RegisterBenchmark("latency/module/activeobject", PostToRun<ActiveObjects>)->UseRealTime();
  benchmark::RegisterBenchmark("latency/module/strand", PostToRun<AsioStrands>)->UseRealTime();
  benchmark::RegisterBenchmark("latency/module/context", PostToRun<AsioContexts>)->UseRealTime();
}

std::vector<zelkbench::RatioRow> ratioRows() {
  using zelkbench::Better;
  std::vector<zelkbench::RatioRow> rows;
  struct Throughput {
    const char* shape;
    double strandGoal;
  };
  for (const Throughput& t : {Throughput{"1to1/module", 1.5}, Throughput{"1to1/string", 0},
                              Throughput{"4to1/module", 3}, Throughput{"1to16/module", 0.5}}) {
    const std::string shape = t.shape;
    // Google Benchmark names the threaded runs with their thread count.
    const std::string suffix = shape.rfind("4to1", 0) == 0 ? "/real_time/threads:4" : "/real_time";
    for (const char* reference : {"strand", "context"}) {
      rows.push_back({"throughput " + shape + ": activeobject / " + reference, shape + "/activeobject" + suffix,
                      shape + "/" + reference + suffix, "items_per_second", "items/s", Better::Higher,
                      std::string(reference) == "strand" ? t.strandGoal : 0});
    }
  }
  for (const char* percentile : {"p50_ns", "p99_ns"}) {
    for (const char* reference : {"strand", "context"}) {
      rows.push_back({std::string("latency ") + percentile + ": activeobject / " + reference,
                      "latency/module/activeobject/real_time",
                      std::string("latency/module/") + reference + "/real_time", percentile, "ns", Better::Lower,
                      std::string(reference) == "strand" ? 1.0 : 0.0});
    }
  }
  return rows;
}

// ---- the callgrind subject --------------------------------------------------------------

template <class Executors, class Item>
std::int64_t repeatOn(std::int64_t count) {
  Executors executors(1);
  const auto target = makeTargets(1).front();
  for (std::int64_t posted = 0; posted < count;) {
    const std::int64_t batch = std::min(kBatch, count - posted);
    posted += batch;
    target->completion.expect(posted);
    for (std::int64_t i = 0; i < batch; ++i) executors.post(0, Item::make(target, static_cast<int>(i)));
    target->completion.wait();
  }
  return target->completion.checksum();
}

int repeat(const std::string& subject, const char* countText) {
  const std::int64_t count = std::strtoll(countText, nullptr, 10);
  using Run = std::int64_t (*)(std::int64_t);
  const std::pair<const char*, Run> subjects[] = {
      {"activeobject/module", repeatOn<ActiveObjects, ModuleItem>},
      {"strand/module", repeatOn<AsioStrands, ModuleItem>},
      {"context/module", repeatOn<AsioContexts, ModuleItem>},
      {"activeobject/string", repeatOn<ActiveObjects, StringItem>},
      {"strand/string", repeatOn<AsioStrands, StringItem>},
      {"context/string", repeatOn<AsioContexts, StringItem>},
  };
  for (const auto& [name, run] : subjects) {
    if (subject == name) {
      std::cout << "checksum " << run(count) << '\n';
      return 0;
    }
  }
  std::cerr << "unknown subject: " << subject << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--repeat") == 0) return repeat(argv[2], argv[3]);
  registerBenchmarks();
  return zelkbench::runWithRatios(argc, argv, ratioRows());
}
