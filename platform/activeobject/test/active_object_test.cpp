/*
 * Drives active objects through their public interface and checks order, threads, copies, idle
 * tracking and error reports. The tests post items that write to the test's own locals by
 * reference, call activeobject::waitAllIdle(), and then check those locals; the wait is what lets
 * many of them be plain variables without a lock. It waits for the whole process, not for one
 * object, so a single call covers items on several objects and items posted by other items. The
 * exception tests also hold a pell::Capture from before the first post, to collect what the worker
 * reports.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "simcore/work_tracker.h"
#include "test_support.h"

namespace {

using pelltest::IsFatal;

using activeobject_test::Gate;
using activeobject_test::newActiveObject;

// Appends to a log it does not own and takes no lock, so the log must outlive the action and be
// read only once the worker is done with it.
class RecordingAction : public IAction {
public:
  RecordingAction(std::vector<int>& log, int value) : mLog(log), mValue(value) {}
  void execute() override { mLog.push_back(mValue); }

private:
  std::vector<int>& mLog;
  int mValue;
};

TEST(ObjectFactory, IsOneFactoryPerProcessAndCreatesDistinctObjects) {
  EXPECT_EQ(IObjectFactory::GetObjectFactory(), IObjectFactory::GetObjectFactory());
  auto first = newActiveObject();
  auto second = newActiveObject();
  ASSERT_TRUE(first);
  EXPECT_NE(first, second);
}

TEST(Posting, NeverRunsOnTheCallersThread) {
  auto ao = newActiveObject();
  std::thread::id actionThread;
  std::thread::id functionThread;
  class ThreadAction : public IAction {
  public:
    explicit ThreadAction(std::thread::id& id) : mId(id) {}
    void execute() override { mId = std::this_thread::get_id(); }

  private:
    std::thread::id& mId;
  };
  ao->postAction(std::make_shared<ThreadAction>(actionThread));
  ao->postFunction([&] { functionThread = std::this_thread::get_id(); });
  activeobject::waitAllIdle();
  // A default-constructed id matches no thread, so this fails if the action never ran; without it
  // the next check would pass for an action that was dropped.
  EXPECT_NE(actionThread, std::thread::id());
  EXPECT_NE(actionThread, std::this_thread::get_id());
  EXPECT_EQ(functionThread, actionThread);
}

TEST(Posting, FromTheWorkerQueuesBehindTheRunningItem) {
  auto ao = newActiveObject();
  std::vector<std::string> log;
  ao->postFunction([&] {
    // Posted while the outer item is still running: an object that ran posts from its own worker
    // in place would log "inner" before "outer done".
    ao->postFunction([&] { log.push_back("inner"); });
    log.push_back("outer done");
  });
  activeobject::waitAllIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"outer done", "inner"}));
}

TEST(Posting, RunsActionsAndFunctionsOneAtATimeInPostingOrder) {
  auto ao = newActiveObject();
  std::vector<int> log;  // touched only by the worker, one item at a time
  std::atomic<int> running{0};
  bool overlapped = false;
  constexpr int kItems = 2000;
  for (int i = 0; i < kItems; ++i) {
    // Mixes the two kinds in one sequence: items 0, 3, 6 and so on are actions, the rest
    // functions, so separate queues for the two would break the order check below.
    if (i % 3 == 0) {
      ao->postAction(std::make_shared<RecordingAction>(log, i));
    } else {
      ao->postFunction([&, i] {
        // fetch_add returns the count before the increment, so anything but 0 means another
        // function is between its own add and sub.
        if (running.fetch_add(1) != 0) overlapped = true;
        log.push_back(i);
        running.fetch_sub(1);
      });
    }
  }
  activeobject::waitAllIdle();
  ASSERT_EQ(log.size(), static_cast<size_t>(kItems));
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(log[i], i);
  EXPECT_FALSE(overlapped);
}

TEST(Posting, OrderHoldsPerPosterWhenManyThreadsPost) {
  auto ao = newActiveObject();
  constexpr int kPosters = 4;
  constexpr int kEach = 500;
  // Sized before the posters start, so the references the items hold into it stay valid. One
  // worker runs all 2000 items, hence the inner vectors need no lock.
  std::vector<std::vector<int>> seen(kPosters);
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) ao->postFunction([&, p, i] { seen[p].push_back(i); });
    });
  }
  for (auto& poster : posters) poster.join();
  activeobject::waitAllIdle();
  for (int p = 0; p < kPosters; ++p) {
    // Only the order within one poster is checked; how the four sequences interleave is up to the
    // scheduler.
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[p][i], i);
  }
}

// Posts that find many workers asleep are woken partly by the workers woken
// before them; a wake-up lost on the way would hang the wait. Each round one
// thread posts to every object and every item posts once more to its
// neighbour, so that workers post to sleepers while they relay.
TEST(Posting, EveryObjectRunsWhenOnePosterWakesManySleepers) {
  constexpr std::size_t kObjects = 64;
  constexpr int kRounds = 100;
  std::vector<std::shared_ptr<IActiveObject>> objects;
  for (std::size_t i = 0; i < kObjects; ++i) objects.push_back(newActiveObject());
  // Built at its full size, since atomics can be neither copied nor moved and the vector could not
  // grow. Neighbouring workers may count up the same element at once, so a plain int would not do.
  std::vector<std::atomic<int>> runs(kObjects);
  for (int round = 1; round <= kRounds; ++round) {
    for (std::size_t i = 0; i < kObjects; ++i) {
      objects[i]->postFunction([&, i] {
        ++runs[i];
        const std::size_t next = (i + 1) % kObjects;
        // Takes next by value because that local ends with the outer item, possibly before this
        // one runs. The last object's neighbour is object 0: (63 + 1) % 64.
        objects[next]->postFunction([&runs, next] { ++runs[next]; });
      });
    }
    activeobject::waitAllIdle();
    // Each round adds two runs per object, its own item and the one from its neighbour, so every
    // count is 6 after round 3. The inner post is made before its outer item ends, so the wait
    // cannot return between the two.
    for (std::size_t i = 0; i < kObjects; ++i) ASSERT_EQ(runs[i].load(), 2 * round) << "object " << i;
  }
}

// A burst far larger than the object keeps nodes for, queued while the
// worker is busy, still runs whole and in order.
TEST(Posting, AHugeBurstRunsInPostingOrder) {
  auto ao = newActiveObject();
  constexpr int kItems = 50000;
  std::vector<int> log;  // touched only by the worker
  Gate queued;
  // Blocks the worker in the first item so that the others pile up behind it. With 64 slots to a
  // ring segment, slot number 50000 lies in segment 781, far beyond the 128 segments the ring
  // keeps for reuse.
  ao->postFunction([&queued] { queued.wait(); });
  for (int i = 0; i < kItems; ++i) ao->postFunction([&log, i] { log.push_back(i); });
  queued.open();
  activeobject::waitAllIdle();
  ASSERT_EQ(log.size(), static_cast<size_t>(kItems));
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(log[i], i);
}

TEST(Posting, PostFunctionKeepsItsOwnCopy) {
  auto ao = newActiveObject();
  std::string seen;
  {
    // Holding the lock keeps the item queued while the original changes.
    IActiveObject::scoped_lock lock(ao);
    std::function<void()> function = [&seen] { seen = "original"; };
    ao->postFunction(function);
    // The item is still queued here, so a post that kept a reference to the caller's function
    // would run this replacement.
    function = [&seen] { seen = "replaced"; };
  }
  // The lock's scope has to end before this wait: the worker takes the same lock around every
  // item, so waiting while holding it would never return.
  activeobject::waitAllIdle();
  EXPECT_EQ(seen, "original");
}

// A callable that counts how often it was copied.
struct CopyCounting {
  // Pointers to the test's variables, so that all copies of one callable add to the same count and
  // set the same flag.
  int* copies;
  bool* ran;
  CopyCounting(int* c, bool* r) : copies(c), ran(r) {}
  CopyCounting(const CopyCounting& other) : copies(other.copies), ran(other.ran) { ++*copies; }
  // Leaves the count alone, so only real copies show up in it.
  CopyCounting(CopyCounting&&) = default;
  void operator()() const { *ran = true; }
};

// The same, too large for a queue slot.
struct LargeCopyCounting : CopyCounting {
  using CopyCounting::CopyCounting;
  // Twice the size of a whole 64-byte slot.
  char payload[128] = {};
};

// A callable posted as itself, small or large, is moved when it is a
// temporary and copied once when it is not; either way it runs.
template <class Callable>
void expectMovedWhenTemporaryCopiedOtherwise() {
  auto ao = newActiveObject();
  int copies = 0;
  bool ran = false;
  ao->postFunction(Callable(&copies, &ran));
  activeobject::waitAllIdle();
  EXPECT_TRUE(ran);
  EXPECT_EQ(copies, 0);

  ran = false;
  // Const, so the post cannot move from it and has to copy.
  const Callable kept(&copies, &ran);
  ao->postFunction(kept);
  activeobject::waitAllIdle();
  EXPECT_TRUE(ran);
  // The count was not reset after the first half, which left it at 0, so 1 is the copy made by
  // this post alone.
  EXPECT_EQ(copies, 1);
}

TEST(Posting, ACallablePostedAsItselfIsMovedWhenItIsATemporary) {
  expectMovedWhenTemporaryCopiedOtherwise<CopyCounting>();
  expectMovedWhenTemporaryCopiedOtherwise<LargeCopyCounting>();
}

TEST(Posting, ATemporaryFunctionIsMovedNotCopied) {
  auto ao = newActiveObject();
  int copies = 0;
  bool ran = false;
  std::function<void()> function(CopyCounting(&copies, &ran));
  // Wrapping the callable in a std::function may copy it, depending on the library; starting again
  // from 0 leaves only the copies made by the post.
  copies = 0;
  ao->postFunction(std::move(function));
  activeobject::waitAllIdle();
  EXPECT_TRUE(ran);
  EXPECT_EQ(copies, 0);

  ran = false;
  std::function<void()> kept(CopyCounting(&copies, &ran));
  copies = 0;
  ao->postFunction(kept);
  activeobject::waitAllIdle();
  EXPECT_TRUE(ran);
  // Copying a std::function copies the callable inside it, so one copy of the function shows as
  // one here.
  EXPECT_EQ(copies, 1);
}

// An active object written against the interface that implements only the
// copying post still receives temporaries: they reach it by reference.
TEST(Posting, AnImplementationWithoutTheMovingPostReceivesTemporaries) {
  class CopyOnly : public IActiveObject {
  public:
    void postAction(const std::shared_ptr<IAction>& /*action*/) override {}
    // Stores the function instead of running it, so the test can call it later on its own thread;
    // the assignment is the one copy the test expects.
    void postFunction(const std::function<void()>& function) override { kept = function; }
    bool onThread() const override { return false; }

    std::function<void()> kept;

  protected:
    void lock() override {}
    void unlock() override {}
  };
  CopyOnly copyOnly;
  // The calls go through the interface because the override above hides the base class's other
  // postFunction overloads when called on CopyOnly itself.
  IActiveObject& object = copyOnly;
  int copies = 0;
  bool ran = false;
  std::function<void()> function(CopyCounting(&copies, &ran));
  copies = 0;
  object.postFunction(std::move(function));
  EXPECT_EQ(copies, 1);
  copyOnly.kept();
  EXPECT_TRUE(ran);

  ran = false;
  copies = 0;
  // Here the count is reset before the callable gets wrapped, so the expected 1 also shows that
  // turning it into a std::function on the way made no copy.
  object.postFunction(CopyCounting(&copies, &ran));
  EXPECT_EQ(copies, 1);
  copyOnly.kept();
  EXPECT_TRUE(ran);
}

TEST(OnThread, IsTrueOnlyOnTheObjectsOwnWorker) {
  auto ao = newActiveObject();
  auto other = newActiveObject();
  bool onOwn = false;
  // Starts at the opposite of the expected result, as onOwn does, so an item that never ran fails
  // the test.
  bool onOther = true;
  EXPECT_FALSE(ao->onThread());
  ao->postFunction([&] { onOwn = ao->onThread(); });
  other->postFunction([&] { onOther = ao->onThread(); });
  activeobject::waitAllIdle();
  EXPECT_TRUE(onOwn);
  EXPECT_FALSE(onOther);
}

TEST(WorkTracking, WaitAllIdleReturnsOnlyWhenItemsAndTheirCapturesAreDone) {
  auto ao = newActiveObject();
  Gate gate;
  std::atomic<bool> started{false};
  ao->postFunction([&] {
    started = true;
    gate.wait();
  });
  // Holds whether or not the worker has started: the item is either queued or blocked on the gate,
  // and both count as work.
  EXPECT_FALSE(simcore::isQuiet());
  gate.open();

  // The capture's destructor runs after the item; waitAllIdle must cover it.
  bool captureDestroyed = false;
  struct Flag {
    bool* destroyed;
    ~Flag() { *destroyed = true; }
  };
  auto flag = std::shared_ptr<Flag>(new Flag{&captureDestroyed});
  ao->postFunction([flag] {});
  // Gives up the test's own reference, so the queued capture is the last owner and the flag is set
  // when the worker destroys it.
  flag.reset();
  activeobject::waitAllIdle();
  EXPECT_TRUE(started);
  EXPECT_TRUE(captureDestroyed);
  EXPECT_TRUE(simcore::isQuiet());
}

// One way for an item to fail: the suffix of the test's name, the function to post, and the text
// its report should carry.
struct EscapeCase {
  const char* name;
  std::function<void()> thrower;
  const char* expectedText;
};

class EscapingException : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapingException, IsReportedAndTheNextItemStillRuns) {
  pell::Capture capture;
  auto ao = newActiveObject();
  bool nextRan = false;
  ao->postFunction(GetParam().thrower);
  ao->postFunction([&] { nextRan = true; });
  activeobject::waitAllIdle();
  EXPECT_TRUE(nextRan);
  const auto diags = capture.diags();
  // Exactly one report: the item that follows runs normally and must add none.
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_THAT(diags[0], IsFatal(11504, GetParam().expectedText));
}

// Covers an exception derived from std::exception, a thrown int that has no message of its own,
// and an empty std::function, which throws std::bad_function_call when called.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, EscapingException,
    ::testing::Values(EscapeCase{"StdException", [] { throw std::runtime_error("client failed"); }, "client failed"},
                      EscapeCase{"NotAnException", [] { throw 42; }, "unknown exception"},
                      EscapeCase{"EmptyFunction", std::function<void()>(), "bad_function_call"}),
    [](const ::testing::TestParamInfo<EscapeCase>& param) { return std::string(param.param.name); });

// A callable posted as itself runs outside std::function; a null function
// pointer still counts as an empty function.
TEST(EscapingException, FromACallablePostedAsItselfIsReportedAndANullFunctionPointerToo) {
  pell::Capture capture;
  auto ao = newActiveObject();
  bool nextRan = false;
  ao->postFunction([] { throw std::runtime_error("lambda failed"); });
  // Calling a null pointer directly is undefined and throws nothing to catch, so the post has to
  // recognise it and end up with the same report as for an empty std::function.
  void (*nothing)() = nullptr;
  ao->postFunction(nothing);
  ao->postFunction([&] { nextRan = true; });
  activeobject::waitAllIdle();
  EXPECT_TRUE(nextRan);
  const auto diags = capture.diags();
  ASSERT_EQ(diags.size(), 2u);
  // Reports come in posting order, since one worker runs the items one after another.
  EXPECT_THAT(diags[0], IsFatal(11504, "lambda failed"));
  EXPECT_THAT(diags[1], IsFatal(11504, "bad_function_call"));
}

TEST(EscapingException, FromAnActionIsReportedAndAnEmptyActionToo) {
  pell::Capture capture;
  auto ao = newActiveObject();
  class Throwing : public IAction {
  public:
    void execute() override { throw std::logic_error("action failed"); }
  };
  std::vector<int> log;
  ao->postAction(std::make_shared<Throwing>());
  // Posting null is accepted and reported once its turn comes, between the two real actions; the 7
  // logged by the last one shows that the worker carried on after both failures.
  ao->postAction(nullptr);
  ao->postAction(std::make_shared<RecordingAction>(log, 7));
  activeobject::waitAllIdle();
  EXPECT_EQ(capture.diagTexts(), (std::vector<std::string>{"action failed", "empty action posted"}));
  EXPECT_EQ(log, std::vector<int>{7});
}

}  // namespace
