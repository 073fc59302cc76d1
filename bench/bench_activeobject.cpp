// Posting cost of our active object compared with a Boost.Asio strand on an
// io_context run by one thread: throughput of a batch of posts until the last
// one has run, and the round trip of one post until its item has run.

#include <benchmark/benchmark.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "activeobject/IObjectFactory.h"

namespace {

// Counts finished items. The benchmark thread names the count it waits for
// before it posts, so that only the item that reaches it takes the mutex.
class Completion {
public:
  void expect(std::int64_t target) { mTarget.store(target); }
  void done() {
    if (mDone.fetch_add(1) + 1 >= mTarget.load()) {
      std::lock_guard<std::mutex> lock(mMutex);
      mReached.notify_one();
    }
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    mReached.wait(lock, [this] { return mDone.load() >= mTarget.load(); });
  }

private:
  std::mutex mMutex;
  std::condition_variable mReached;
  std::atomic<std::int64_t> mDone{0};
  std::atomic<std::int64_t> mTarget{0};
};

// The strand, its io_context and the one thread that runs it.
class AsioStrand {
public:
  AsioStrand() : mWork(boost::asio::make_work_guard(mContext)), mThread([this] { mContext.run(); }) {}
  ~AsioStrand() {
    mWork.reset();
    mThread.join();
  }
  template <class F>
  void post(F&& function) {
    boost::asio::post(mStrand, std::forward<F>(function));
  }

private:
  boost::asio::io_context mContext;
  boost::asio::strand<boost::asio::io_context::executor_type> mStrand{mContext.get_executor()};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> mWork;
  std::thread mThread;
};

// Our active object behind the same post() as the strand.
class ActiveObject {
public:
  template <class F>
  void post(F&& function) {
    mObject->postFunction(std::forward<F>(function));
  }

private:
  std::shared_ptr<IActiveObject> mObject = IObjectFactory::GetObjectFactory()->create();
};

// A trivial item, as std::function, so both sides copy the same callable.
std::function<void()> counting(Completion& completion) {
  return [&completion] { completion.done(); };
}

// Batches of state.range(0) posts, each until its last item has run.
template <class Executor>
void PostThroughput(benchmark::State& state) {
  Executor executor;
  Completion completion;
  const auto item = counting(completion);
  const std::int64_t batch = state.range(0);
  std::int64_t posted = 0;
  for (auto _ : state) {
    posted += batch;
    completion.expect(posted);
    for (std::int64_t i = 0; i < batch; ++i) executor.post(item);
    completion.wait();
  }
  state.SetItemsProcessed(posted);
}

// One post at a time, each until its item has run.
template <class Executor>
void PostWaitLatency(benchmark::State& state) {
  Executor executor;
  Completion completion;
  const auto item = counting(completion);
  std::int64_t posted = 0;
  for (auto _ : state) {
    completion.expect(++posted);
    executor.post(item);
    completion.wait();
  }
  state.SetItemsProcessed(posted);
}

BENCHMARK_TEMPLATE(PostThroughput, ActiveObject)->Name("ActiveObjectPostThroughput")->Arg(1000)->UseRealTime();
BENCHMARK_TEMPLATE(PostThroughput, AsioStrand)->Name("AsioStrandPostThroughput")->Arg(1000)->UseRealTime();
BENCHMARK_TEMPLATE(PostWaitLatency, ActiveObject)->Name("ActiveObjectPostWaitLatency")->UseRealTime();
BENCHMARK_TEMPLATE(PostWaitLatency, AsioStrand)->Name("AsioStrandPostWaitLatency")->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
