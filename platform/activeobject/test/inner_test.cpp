/*
 * Checks that a guarded value is handed out whichever thread asks, while access off its active
 * object's thread, or with no active object, is also reported. Each test opens its capture before
 * the first access. Where items are posted, the idle wait must come before the checks, because the
 * items write the test's locals by reference.
 */
#include "active_object/inner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "test_support.h"

namespace {

using pelltest::InComponent;
using pelltest::IsFatal;
using ::testing::AllOf;

using activeobject_test::newActiveObject;

const std::string kNoActiveObject = "The inner data is not associated with an active object.";
const std::string kWrongThread = "Illegal access: active object thread required";

TEST(Inner, OnItsActiveObjectsThreadGivesTheValueSilently) {
  pell::Capture capture;
  auto ao = newActiveObject();
  Inner<int> inner(ao, 5);
  const Inner<int>& constInner = inner;
  int seen = 0;
  int seenConst = 0;
  ao->postFunction([&] {
    // get() gives a reference, so this turns the stored 5 into 6, which the const view then reads
    // too.
    inner.get() += 1;
    seen = inner.get();
    seenConst = constInner.get();
  });
  activeobject::waitAllIdle();
  EXPECT_EQ(seen, 6);
  EXPECT_EQ(seenConst, 6);
  EXPECT_TRUE(capture.diags().empty());
}

TEST(Inner, FromAnotherThreadReportsAndStillGivesTheValue) {
  pell::Capture capture;
  auto ao = newActiveObject();
  auto other = newActiveObject();
  Inner<std::string> inner(ao, "value");
  EXPECT_EQ(inner.get(), "value");
  const Inner<std::string>& constInner = inner;
  std::string fromOther;
  other->postFunction([&] { fromOther = constInner.get(); });
  activeobject::waitAllIdle();
  EXPECT_EQ(fromOther, "value");
  const auto diags = capture.diags();
  // One report comes from the read on the test's thread, one from the other object's item.
  ASSERT_EQ(diags.size(), 2u);
  for (const auto& diag : diags) {
    EXPECT_THAT(diag, AllOf(IsFatal(11504, kWrongThread), InComponent("ZELK")));
  }
}

TEST(Inner, WithoutActiveObjectReportsAndStillGivesTheValue) {
  pell::Capture capture;
  Inner<std::vector<int>> inner(nullptr, {1, 2});
  inner.get().push_back(3);
  EXPECT_EQ(inner.get(), (std::vector<int>{1, 2, 3}));
  // Appending and comparing each call get(), so the same report appears twice.
  EXPECT_EQ(capture.diagTexts(), (std::vector<std::string>{kNoActiveObject, kNoActiveObject}));
}

TEST(Inner, DefaultValueIsValueInitialised) {
  pell::Capture capture;
  Inner<int> inner(nullptr);
  EXPECT_EQ(inner.get(), 0);
}

}  // namespace
