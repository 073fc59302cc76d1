/*
 * Checks which active object is taken as the one guarding a server: the first one touched under a
 * TouchRecorder that is not the owner's. The tests touch objects by creating or locking them in a
 * known order, then look with and without an owner to pass over. The last test checks that a
 * client handle remembers such an object only weakly.
 */
#include "sim_guarding_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "activeobject/IObjectFactory.h"
#include "activeobject/touch_recorder.h"
#include "sim_client_handle.h"
#include "sim_usage_error.h"
#include "tovi/machine.h"

namespace {

using activeobject::TouchRecorder;

std::shared_ptr<IActiveObject> newObject() { return IObjectFactory::GetObjectFactory()->create(); }

void lock(const std::shared_ptr<IActiveObject>& object) { IActiveObject::scoped_lock locked(object); }

TEST(GuardingObject, IsTheFirstObjectTouchedThatIsNotTheOwners) {
  const auto owner = newObject();
  const auto earlier = newObject();
  TouchRecorder recorder;
  lock(owner);
  const auto made = newObject();
  lock(earlier);
  // The order of touches is owner, made, earlier. The last was created before the recorder, so
  // only its later lock counts.
  EXPECT_EQ(zelksim::guardingObject(recorder, owner).lock(), made);
  EXPECT_EQ(zelksim::guardingObject(recorder, nullptr).lock(), owner);
}

TEST(GuardingObject, IsTheOwnersWhenTheCallTouchedNoOther) {
  const auto owner = newObject();
  TouchRecorder recorder;
  lock(owner);
  newObject();  // gone again before the look: not the server's
  EXPECT_EQ(zelksim::guardingObject(recorder, owner).lock(), owner);
  EXPECT_EQ(zelksim::guardingObject(recorder, nullptr).lock(), owner);
  TouchRecorder nothing;
  EXPECT_EQ(zelksim::guardingObject(nothing, nullptr).lock(), nullptr);
}

TEST(GuardingObject, IsKeptWithTheServerWithoutKeepingItAlive) {
  zelksim::ClientHandle handle("A");
  auto object = newObject();
  handle.keep("ei", std::shared_ptr<tovi::IEiServer>(), object);
  EXPECT_EQ(handle.activeObjectOf("ei"), object);
  object.reset();
  EXPECT_EQ(handle.activeObjectOf("ei"), nullptr);
  // Nothing was kept for these roles, which is an error, unlike the expired object above, which
  // reads as null.
  EXPECT_THROW(handle.activeObjectOf("printer"), zelksim::UsageError);
  EXPECT_THROW(handle.activeObjectOf("session"), zelksim::UsageError);
}

}  // namespace
