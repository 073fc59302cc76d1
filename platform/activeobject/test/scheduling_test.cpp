#include "activeobject/scheduling.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "test_support.h"

namespace {

using activeobject_test::newActiveObject;

// Notes each point it is called at, with the key it was given.
class NotingPoints : public activeobject::SchedulingPoints {
public:
  void itemStarts(const void* object) override { note("item starts", object); }
  void itemEnded(const void* object) override { note("item ended", object); }
  void lockTaking(const void* object) override { note("lock taking", object); }
  void lockGiven(const void* object) override { note("lock given", object); }

  std::vector<std::string> notes(const void* object) {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> out;
    for (const auto& [point, key] : mNotes) out.push_back(point + (key == object ? "" : " (another key)"));
    return out;
  }
  const void* firstKey() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mNotes.empty() ? nullptr : mNotes.front().second;
  }

private:
  void note(const char* point, const void* object) {
    std::lock_guard<std::mutex> lock(mMutex);
    mNotes.emplace_back(point, object);
  }
  std::mutex mMutex;
  std::vector<std::pair<std::string, const void*>> mNotes;
};

// Installed for one test, removed once everything is quiet.
class Installed {
public:
  explicit Installed(activeobject::SchedulingPoints& points) { activeobject::setSchedulingPoints(&points); }
  ~Installed() {
    activeobject::waitAllIdle();
    activeobject::setSchedulingPoints(nullptr);
  }
};

// The scoped lock taken inside an item is a re-entrant take on the worker:
// it has its points too, between the item's.
TEST(SchedulingPoints, EveryItemAndEveryTakeOfTheScopedLockReachesThemWithTheObjectsKey) {
  NotingPoints points;
  auto object = newActiveObject();
  {
    Installed installed(points);
    object->postFunction([] {});
    object->postFunction([&object] { IActiveObject::scoped_lock lock(object); });
    activeobject::waitAllIdle();
    { IActiveObject::scoped_lock lock(object); }
  }
  object->postFunction([] {});
  { IActiveObject::scoped_lock lock(object); }
  activeobject::waitAllIdle();
  EXPECT_EQ(points.notes(points.firstKey()),
            (std::vector<std::string>{"item starts", "item ended", "item starts", "lock taking", "lock given",
                                      "item ended", "lock taking", "lock given"}));
}

TEST(SchedulingPoints, KeysTellObjectsApart) {
  NotingPoints points;
  auto first = newActiveObject();
  auto second = newActiveObject();
  {
    Installed installed(points);
    { IActiveObject::scoped_lock lock(first); }
    { IActiveObject::scoped_lock lock(second); }
  }
  EXPECT_EQ(points.notes(points.firstKey()),
            (std::vector<std::string>{"lock taking", "lock given", "lock taking (another key)",
                                      "lock given (another key)"}));
}

}  // namespace
