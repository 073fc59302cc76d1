// The list of stand-ins: every table is whole and agrees with itself, and
// what is looked up across them is found.

#include "registry/stand_ins.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "simcore/failure_book.h"

namespace {

TEST(StandIns, EveryTableIsWholeAndItsFailureSwitchesNameItsOwnLines) {
  std::set<std::string> names;
  std::set<std::string> kinds;
  for (const simcore::StandIn* standIn : registry::standIns()) {
    EXPECT_TRUE(names.insert(standIn->name).second) << standIn->name;
    EXPECT_TRUE(standIn->reset && standIn->resetEngine) << standIn->name;
    // eventThreadName and eventThread come as a pair: both set or both empty.
    EXPECT_EQ(standIn->eventThreadName.empty(), !standIn->eventThread) << standIn->name;
    ASSERT_FALSE(standIn->lines.empty()) << standIn->name;
    std::set<std::string> own;
    for (const auto& line : standIn->lines) {
      EXPECT_TRUE(kinds.insert(line.kind).second) << line.kind;
      own.insert(line.kind);
    }
    for (const auto& failures : standIn->failures) {
      EXPECT_EQ(own.count(failures.words.substr(0, failures.words.find(' '))), 1u) << failures.words;
      EXPECT_FALSE(failures.operations().empty()) << failures.words;
    }
    for (const auto& participant : standIn->participants) {
      EXPECT_EQ(own.count(participant.words.substr(0, participant.words.find(' '))), 1u) << participant.words;
    }
  }
}

TEST(StandIns, EveryFailureSwitchSetsAndClearsEachOfItsOperationsAndRefusesOthers) {
  for (const std::string& words : registry::failureSwitchWords()) {
    const simcore::StandIn::FailureSwitch* failures = registry::failureSwitch(words);
    ASSERT_NE(failures, nullptr) << words;
    for (const std::string& operation : failures->operations()) {
      EXPECT_NO_THROW(failures->set(operation, "x", simcore::Failing::Once)) << words << " " << operation;
      EXPECT_NO_THROW(failures->clear(operation)) << words << " " << operation;
    }
    EXPECT_THROW(failures->set("noSuchOperation", "x", simcore::Failing::Once), std::invalid_argument) << words;
  }
  EXPECT_EQ(registry::failureSwitch("cross sideways"), nullptr);
  // The switches belong to the registry and not to this test, so they are reset before another
  // test uses them.
  registry::resetAll();
}

TEST(StandIns, EventTablesBindTheirOwnOperationsOnly) {
  for (const char* what : {"config client", "cross observer"}) {
    const simcore::StandIn::Events* table = registry::events(what);
    // A null table has to end the test here, because the next lines dereference it.
    ASSERT_NE(table, nullptr) << what;
    ASSERT_FALSE(table->operations().empty()) << what;
    EXPECT_THROW(table->bind("noSuchOperation", {}), std::invalid_argument) << what;
  }
  EXPECT_EQ(registry::events("sideways observer"), nullptr);
}

TEST(StandIns, EventThreadsAreFoundByName) {
  for (const std::string& name : registry::eventThreadNames()) EXPECT_NE(registry::eventThread(name), nullptr) << name;
  // A name that is not in eventThreadNames gives null, not an exception.
  EXPECT_EQ(registry::eventThread("caller"), nullptr);
}

}  // namespace
