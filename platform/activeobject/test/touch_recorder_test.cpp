/*
 * Checks which active objects a TouchRecorder notes while it is alive: those created or locked on
 * its own thread, once each and without owning them. The recorder's scope marks the recorded
 * stretch, so the tests touch objects before, inside and after nested scopes and then read
 * touched() or current().
 */
#include "activeobject/touch_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "test_support.h"

namespace {

using activeobject::TouchRecorder;
using activeobject_test::newActiveObject;

std::vector<IActiveObject*> objectsOf(const TouchRecorder& recorder) {
  std::vector<IActiveObject*> out;
  for (const auto& touched : recorder.touched()) out.push_back(touched.lock().get());
  return out;
}

TEST(TouchRecorder, RecordsObjectsMadeOrLockedOnItsThreadOnceInTheOrderFirstTouched) {
  // Made before the recorder exists, so only its later lock can list it; that puts it second,
  // after made.
  auto locked = newActiveObject();
  TouchRecorder recorder;
  auto made = newActiveObject();
  { IActiveObject::scoped_lock lock(locked); }
  { IActiveObject::scoped_lock lock(made); }
  auto last = newActiveObject();
  { IActiveObject::scoped_lock lock(locked); }
  // Since locked is already listed, only the object created here could show up as a fourth entry.
  // The join makes sure both touches have happened before the comparison.
  std::thread other([&locked] {
    IActiveObject::scoped_lock lock(locked);
    newActiveObject();
  });
  other.join();
  EXPECT_EQ(objectsOf(recorder), (std::vector<IActiveObject*>{made.get(), locked.get(), last.get()}));
}

TEST(TouchRecorder, InnerRecorderRecordsAloneUntilItEnds) {
  TouchRecorder outer;
  auto first = newActiveObject();
  std::shared_ptr<IActiveObject> inside;
  {
    TouchRecorder inner;
    inside = newActiveObject();
    EXPECT_EQ(objectsOf(inner), std::vector<IActiveObject*>{inside.get()});
  }
  auto after = newActiveObject();
  EXPECT_EQ(objectsOf(outer), (std::vector<IActiveObject*>{first.get(), after.get()}));
  EXPECT_EQ(TouchRecorder::current(), &outer);
}

TEST(TouchRecorder, KeepsNoObjectAliveAndRecordsNothingOnceEnded) {
  {
    TouchRecorder recorder;
    newActiveObject();
    ASSERT_EQ(recorder.touched().size(), 1u);
    EXPECT_TRUE(recorder.touched().front().expired());
  }
  EXPECT_EQ(TouchRecorder::current(), nullptr);
}

}  // namespace
