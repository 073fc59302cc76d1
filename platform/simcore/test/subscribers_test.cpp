/*
 * Checks a registry of shared subscribers, whose entries carry a kind and are removed by handle,
 * by kind or by subscriber. A fan-out goes over a snapshot or over the present entries; the tests
 * collect the names it reaches and compare them in order. Two promises matter most: an older
 * snapshot skips what was removed since, and one subscriber's exception does not keep the next
 * from its call.
 */
#include "simcore/subscribers.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace simcore {
namespace {

struct Named {
  explicit Named(std::string n) : name(std::move(n)) {}
  std::string name;
};

// The names a fan-out over SNAPSHOT reaches, in order.
std::vector<std::string> reached(const Subscribers<Named>& subscribers, const Subscribers<Named>::Snapshot& snapshot) {
  std::vector<std::string> names;
  subscribers.forEach(snapshot, [&](Named& n) { names.push_back(n.name); });
  return names;
}

TEST(Subscribers, ARemovedRegistrationIsSkippedByASnapshotTakenBefore) {
  Subscribers<Named> subscribers;
  const auto a = std::make_shared<Named>("a");
  const auto handleA = subscribers.add(a);
  subscribers.add(std::make_shared<Named>("b"), 1);
  const auto handleC = subscribers.add(std::make_shared<Named>("c"), 1);
  const auto before = subscribers.snapshot();

  EXPECT_TRUE(subscribers.removeRegistration(handleA));
  EXPECT_FALSE(subscribers.removeRegistration(handleA));
  // The snapshot is still alive here, so this also shows that it does not keep a removed
  // subscriber alive.
  EXPECT_EQ(a.use_count(), 1) << "the registry let go of it";
  EXPECT_EQ(reached(subscribers, before), (std::vector<std::string>{"b", "c"}));

  // b and c are the two entries of kind 1, so handleC is spent by this as well.
  EXPECT_EQ(subscribers.removeKind(1), 2u);
  EXPECT_FALSE(subscribers.removeRegistration(handleC));
  EXPECT_EQ(subscribers.size(), 0u);
  EXPECT_TRUE(reached(subscribers, before).empty());
}

TEST(Subscribers, RemovingBySubscriberTakesOnlyTheEarliestEntryOfItsKind) {
  Subscribers<Named> subscribers;
  const auto a = std::make_shared<Named>("a");
  subscribers.add(a, 0);
  subscribers.add(a, 1);
  subscribers.add(a, 0);
  // The same object is entered three times, with kinds 0, 1 and 0; one of the two entries of kind
  // 0 must survive.
  EXPECT_TRUE(subscribers.remove(a.get(), 0));
  EXPECT_EQ(subscribers.size(), 2u);
  EXPECT_TRUE(subscribers.remove(a.get(), 1));
  EXPECT_FALSE(subscribers.remove(a.get(), 1));
  EXPECT_EQ(reached(subscribers, subscribers.snapshot()), std::vector<std::string>{"a"});
}

TEST(Subscribers, ASubscriberThatThrowsIsReportedAndTheOthersAreStillCalled) {
  std::vector<std::string> errors;
  setCallbackErrorSink([&](const std::string& what) { errors.push_back(what); });
  Subscribers<Named> subscribers;
  subscribers.add(std::make_shared<Named>("a"));
  subscribers.add(std::make_shared<Named>("b"));
  std::vector<std::string> called;
  subscribers.forEachNow([&](Named& n) {
    called.push_back(n.name);
    // Thrown after the name was noted, so called lists a too.
    if (n.name == "a") throw std::runtime_error("a failed");
  });
  setCallbackErrorSink(nullptr);
  EXPECT_EQ(called, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(errors, std::vector<std::string>{"a failed"});
}

}  // namespace
}  // namespace simcore
