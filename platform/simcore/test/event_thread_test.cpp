/*
 * Checks that an EventThread runs its jobs in posting order, carries on after a job that throws,
 * and can be held and released. Jobs write to locals of the test through references, so each test
 * waits for them, through waitQuiet or the thread's destructor, before it reads the results. One
 * more test shows that a RecordCapture takes recorded lines only during its own lifetime.
 */
#include "simcore/event_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "simcore/recorder.h"
#include "simcore/thread_label.h"
#include "simcore/work_tracker.h"

namespace simcore {
namespace {

TEST(EventThread, RunsJobsInOrderOnItsLabelledThread) {
  EventThread thread("engine");
  std::vector<int> order;
  std::vector<std::string> labels;
  for (int i = 0; i < 100; ++i) {
    thread.post([&, i] {
      order.push_back(i);
      labels.push_back(threadLabel());
    });
  }
  // The jobs fill both vectors without a lock, so reading them before this returns would be a
  // race.
  waitQuiet();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(labels.front(), "engine");
}

TEST(EventThread, ReportsAnEscapingExceptionAndCarriesOn) {
  std::vector<std::string> errors;
  setCallbackErrorSink([&](const std::string& what) { errors.push_back(what); });
  EventThread thread("cross");
  bool ranNext = false;
  thread.post([] { throw std::runtime_error("client failed"); });
  thread.post([&] { ranNext = true; });
  waitQuiet();
  // The sink refers to the local errors, so it is taken out before that vector goes.
  setCallbackErrorSink(nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{"client failed"});
  EXPECT_TRUE(ranNext);
}

TEST(EventThread, ReportsAnEscapingNonStandardExceptionAsUnknownAndCarriesOn) {
  std::vector<std::string> errors;
  setCallbackErrorSink([&](const std::string& what) { errors.push_back(what); });
  EventThread thread("cross");
  bool ranNext = false;
  // An int carries no message, hence the fixed text expected below.
  thread.post([] { throw 42; });
  thread.post([&] { ranNext = true; });
  waitQuiet();
  setCallbackErrorSink(nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{"unknown exception"});
  EXPECT_TRUE(ranNext);
}

TEST(Recorder, CaptureCollectsLinesWhileItLives) {
  {
    RecordCapture capture;
    record("power connect");
    record("power register \"ZelkServer\" <KalmiClient>");
    EXPECT_EQ(capture.linesStartingWith("power register").size(), 1u);
    EXPECT_TRUE(capture.contains("power connect"));
  }
  record("dropped");  // no sink: discarded without harm
}

// A held thread starts no job and counts as quiet; release runs the jobs in
// order. A job that holds its own thread is the last to run before the
// release.
TEST(EventThread, HeldThreadQueuesJobsCountsAsQuietAndRunsThemInOrderOnRelease) {
  for (const bool heldByAJob : {false, true}) {
    EventThread thread("engine");
    std::vector<int> order;
    if (heldByAJob) {
      thread.post([&] {
        // The hold does not cut off the job that asks for it: the 0 is still appended.
        thread.hold();
        order.push_back(0);
      });
    } else {
      thread.hold();
    }
    for (int i = 1; i <= 20; ++i) thread.post([&order, i] { order.push_back(i); });
    waitQuiet();
    // Jobs 1 to 20 are still queued here, yet waitQuiet has returned.
    EXPECT_EQ(order, heldByAJob ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_FALSE(thread.hold());
    ASSERT_TRUE(thread.release());
    EXPECT_FALSE(thread.release());
    waitQuiet();
    ASSERT_EQ(order.size(), heldByAJob ? 21u : 20u);
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], order[i - 1] + 1);
  }
}

TEST(EventThread, DestroyedWhileHeldRunsWhatIsQueued) {
  bool ran = false;
  {
    EventThread thread("power");
    thread.hold();
    thread.post([&ran] { ran = true; });
  }
  // No waitQuiet is needed: the destructor has run the queued job although nobody released the
  // thread.
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace simcore
