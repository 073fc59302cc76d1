// The report matchers accept the report they name and refuse one that
// differs in any field they check; the contract checking guard puts back
// what was set before it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "pelltest/contract_checking.h"
#include "pelltest/report_matchers.h"

namespace {

using pelltest::InComponent;
using pelltest::InFunction;
using pelltest::IsFatal;
using pelltest::IsTrace;
using ::testing::HasSubstr;
using ::testing::Not;

// The base record of the diagnostic tests. They refuse a match by changing one field of it, or one
// argument of the matcher, at a time. The function is a full signature, so InFunction can match
// only after shortening it.
pell::DiagRecord wrongThread() {
  pell::DiagRecord diag;
  diag.severity = 1;
  diag.code = 11504;
  diag.function = "void zelk::ZelkServer::connectPhase()";
  diag.component = "ZELK";
  diag.text = "Wrong thread";
  return diag;
}

// The trace counterpart of wrongThread(), with the same function and component, so that InFunction
// and InComponent can be tried on both record types.
pell::TraceRecord connected() {
  pell::TraceRecord trace;
  trace.level = 2;
  trace.function = "void zelk::ZelkServer::connectPhase()";
  trace.component = "ZELK";
  trace.message = "ZelkServer::connectPhase done";
  return trace;
}

TEST(ReportMatchers, IsFatalChecksSeverityCodeAndText) {
  EXPECT_THAT(wrongThread(), IsFatal(11504, "Wrong thread"));
  EXPECT_THAT(wrongThread(), IsFatal(11504, HasSubstr("thread")));
  pell::DiagRecord warning = wrongThread();
  warning.severity = 2;
  // Code and text still match here, so only the severity of 2 can make the matcher refuse.
  EXPECT_THAT(warning, Not(IsFatal(11504, "Wrong thread")));
  EXPECT_THAT(wrongThread(), Not(IsFatal(11505, "Wrong thread")));
  EXPECT_THAT(wrongThread(), Not(IsFatal(11504, "Right thread")));
}

TEST(ReportMatchers, IsTraceChecksLevelAndMessage) {
  EXPECT_THAT(connected(), IsTrace(2, "ZelkServer::connectPhase done"));
  EXPECT_THAT(connected(), Not(IsTrace(3, "ZelkServer::connectPhase done")));
  // A plain string means equality, so an empty one does not stand for any message.
  EXPECT_THAT(connected(), Not(IsTrace(2, "")));
}

TEST(ReportMatchers, FunctionAndComponentMatchEveryKindOfReport) {
  EXPECT_THAT(wrongThread(), InFunction("ZelkServer::connectPhase"));
  // The name may be a std::string as well as a literal, since the matcher compares it with ==.
  EXPECT_THAT(connected(), InFunction(std::string("ZelkServer::") + "connectPhase"));
  EXPECT_THAT(connected(), Not(InFunction("ZelkServer::registerPhase")));
  EXPECT_THAT(wrongThread(), InComponent("ZELK"));
  EXPECT_THAT(connected(), Not(InComponent("KALM")));
}

TEST(ReportMatchers, DescribeTheReportTheyName) {
  EXPECT_THAT(::testing::DescribeMatcher<const pell::DiagRecord&>(IsFatal(11504, "Wrong thread")), HasSubstr("11504"));
  EXPECT_THAT(::testing::DescribeMatcher<pell::TraceRecord>(InFunction("ZelkServer::connectPhase")),
              HasSubstr("ZelkServer::connectPhase"));
}

TEST(ContractCheckingGuard, SwitchesForItsLifetimeAndPutsBackWhatWasSet) {
  // The closing check expects true, so checking has to be on before the first guard is made.
  ASSERT_TRUE(DbC::isEnabled());
  {
    pelltest::ContractChecking checking(false);
    EXPECT_FALSE(DbC::isEnabled());
    {
      // This guard saves the false set by the outer one, so its end brings back false and not the
      // true from before both.
      const pelltest::ContractChecking inner(true);
      EXPECT_TRUE(DbC::isEnabled());
    }
    EXPECT_FALSE(DbC::isEnabled());
    checking.set(true);
    EXPECT_TRUE(DbC::isEnabled());
    // Leaves the switch off, so that the true seen after the block can come only from the outer
    // guard's destructor.
    checking.set(false);
  }
  EXPECT_TRUE(DbC::isEnabled());
}

}  // namespace
