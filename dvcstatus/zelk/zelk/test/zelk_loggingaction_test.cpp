// LoggingAction: a named action whose execute runs its function, directly or
// posted to an active object.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/function.hpp>

#include "activeobject/IObjectFactory.h"
#include "zelk_loggingaction.h"

namespace {

using zelk::LoggingAction;

TEST(LoggingAction, ExecuteRunsTheFunctionEachTime) {
  int runs = 0;
  LoggingAction action("restoreBusy", [&runs] { ++runs; });

  action.execute();
  EXPECT_EQ(runs, 1);
  action.execute();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(action.name(), "restoreBusy");
}

TEST(LoggingAction, EmptyFunctionRaisesBadFunctionCall) {
  LoggingAction action("swdlBusy", boost::function<void()>());
  EXPECT_THROW(action.execute(), boost::bad_function_call);
}

TEST(LoggingAction, ExceptionOfTheFunctionReachesTheExecutor) {
  LoggingAction action("swdlBusy", [] { throw std::runtime_error("client failed"); });
  EXPECT_THROW(action.execute(), std::runtime_error);
}

TEST(LoggingAction, PostedActionRunsOnTheActiveObjectThread) {
  const auto activeObject = IObjectFactory::GetObjectFactory()->create();
  std::thread::id ranOn;
  bool ranOnActiveObject = false;
  auto action = std::make_shared<LoggingAction>("restoreBusy", [&] {
    ranOn = std::this_thread::get_id();
    ranOnActiveObject = activeObject->onThread();
  });

  activeObject->postAction(action);
  activeobject::waitAllIdle();

  EXPECT_TRUE(ranOnActiveObject);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

// The function's captures live as long as the action: a copy of a shared
// reference held by the function goes when the action goes.
TEST(LoggingAction, ReleasesWhatItsFunctionHoldsWhenDestroyed) {
  const auto held = std::make_shared<int>(5);
  auto action = std::make_shared<LoggingAction>("restoreBusy", [copy = held] { (void)copy; });
  EXPECT_EQ(held.use_count(), 2);
  action.reset();
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
