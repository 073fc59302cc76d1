/*
 * Drives the simulated config server and the static Connector operations, and checks their
 * results, the lines they leave in the recording and the callbacks they cause. Most tests loop
 * over a table: configsim functions bring the simulation into a known state, the case makes its
 * call through the interface, and the captured lines or the formatted answer are compared with the
 * expected text. State is shared across the whole process, so each looped case has to start with
 * its own reset or undo what it set. Callbacks run on the engine thread, so a test calls
 * simcore::waitQuiet before it looks at the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "configconnector/IConfigServer.h"
#include "configconnector/control.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "simcore/work_tracker.h"
#include "test_support.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"
#include "tovi/notation.h"

namespace {

using configconnector::Connector;
using configconnector::IConfigServer;
using configtest::RecordingConfigClient;
using simcore::parseValue;
using simcoretest::CallLog;
using simcoretest::values;

// Adds the capture of recorded lines to the base fixture, through which the tests also get server,
// newClient and log.
class ConfigServerTest : public configtest::ConfigClientTest {
protected:
  // Made anew for each test, but not for each case of a loop: lines pile up until clear() is
  // called, and comparisons with lines() cover all of them.
  simcore::RecordCapture capture;
};

using Call = std::function<void(IConfigServer&)>;

// A call and the full line it must record. A result follows " -> ", and an operation without a
// result has no such part. One test below takes the operation name out of this text, so the format
// matters beyond the plain comparison.
struct LineCase {
  Call call;
  std::string line;
};

// One call of every operation (some twice), with the line it records with
// the default answers.
std::vector<LineCase> everyCall(const std::shared_ptr<RecordingConfigClient>& client) {
  // Only one flag is set, so the recorded record shows one field; the empty GeneralInfo in the row
  // after it shows that absent flags are left out altogether.
  tovi::GeneralInfo doubleSheet;
  doubleSheet.setDoubleSheetDetectionEnabled(true);
  // Rows that need a local capture by value, because they run after this function has returned.
  // The copied shared pointer also keeps the client alive as long as the table exists.
  return {
      {[=](IConfigServer& s) { s.registerClient(client); }, "engine registerClient <RecordingConfigClient>"},
      {[=](IConfigServer& s) { s.unregisterClient(client); }, "engine unregisterClient <RecordingConfigClient>"},
      {[=](IConfigServer& s) { s.registerClient(nullptr); }, "engine registerClient null"},
      {[=](IConfigServer& s) { s.registerScannerCounterClient(client); },
       "engine registerScannerCounterClient <RecordingConfigClient>"},
      {[=](IConfigServer& s) { s.unregisterScannerCounterClient(client); },
       "engine unregisterScannerCounterClient <RecordingConfigClient>"},
      {[=](IConfigServer& s) { s.registerPrinterCounterClient(client); },
       "engine registerPrinterCounterClient <RecordingConfigClient>"},
      {[=](IConfigServer& s) { s.unregisterPrinterCounterClient(client); },
       "engine unregisterPrinterCounterClient <RecordingConfigClient>"},
      {[](IConfigServer& s) { s.setEiItem("/printer", "systemMode", 1); },
       R"(engine setEiItem "/printer" "systemMode" 1)"},
      {[](IConfigServer& s) { s.setEiItem("/a \"b\"", "c\\d", -1); }, R"(engine setEiItem "/a \"b\"" "c\\d" -1)"},
      {[](IConfigServer& s) {
         s.setEiItemList("/r", "i", tovi::ItemValueList({1, 2}));
       },
       R"(engine setEiItemList "/r" "i" [1,2])"},
      {[](IConfigServer& s) { s.getEiItem("/printer/machineConfiguration", "EngineConditioningConfiguration"); },
       R"(engine getEiItem "/printer/machineConfiguration" "EngineConditioningConfiguration" -> 0)"},
      {[](IConfigServer& s) { s.getEiItemList("/r", "i"); }, R"(engine getEiItemList "/r" "i" -> [])"},
      {[](IConfigServer& s) { s.setNextRebootForceEngineSwDownload(true); },
       "engine setNextRebootForceEngineSwDownload true"},
      {[](IConfigServer& s) { s.getNextRebootForceEngineSwDownload(); },
       "engine getNextRebootForceEngineSwDownload -> false"},
      {[](IConfigServer& s) { s.setAutoBackup(true); }, "engine setAutoBackup true"},
      {[](IConfigServer& s) { s.getAutoBackup(); }, "engine getAutoBackup -> false"},
      {[](IConfigServer& s) { s.forceBackup(); }, "engine forceBackup"},
      {[](IConfigServer& s) { s.getMaintenanceCounter(1, 2); }, "engine getMaintenanceCounter 1 2 -> 0"},
      {[](IConfigServer& s) { s.setMaintenanceCounter(1, 2, 3); }, "engine setMaintenanceCounter 1 2 3"},
      {[](IConfigServer& s) { s.setCleaningLevel(tovi::CleanMode::CleanModeC); }, "engine setCleaningLevel 2"},
      {[](IConfigServer& s) { s.getCleaningLevel(); }, "engine getCleaningLevel -> 0"},
      {[](IConfigServer& s) { s.startWhiteSheetsSeries(); }, "engine startWhiteSheetsSeries"},
      {[](IConfigServer& s) { s.stopWhiteSheetsSeries(); }, "engine stopWhiteSheetsSeries"},
      {[](IConfigServer& s) { s.printerRequestA(); }, "engine printerRequestA"},
      {[](IConfigServer& s) { s.printerRequestB(-7); }, "engine printerRequestB -7"},
      {[](IConfigServer& s) { s.printerRequestC(); }, "engine printerRequestC"},
      {[](IConfigServer& s) { s.printerRequestD(); }, "engine printerRequestD"},
      {[=](IConfigServer& s) { s.setGeneralInfo(doubleSheet); },
       "engine setGeneralInfo {DoubleSheetDetectionEnabled=true}"},
      {[](IConfigServer& s) { s.setGeneralInfo(tovi::GeneralInfo{}); }, "engine setGeneralInfo {}"},
      {[](IConfigServer& s) { s.getWarmUpTime(); }, "engine getWarmUpTime -> 0"},
      {[](IConfigServer& s) { s.getGeneralInfo(); }, "engine getGeneralInfo -> {}"},
      {[](IConfigServer& s) { s.scannerRequestA(3); }, "engine scannerRequestA 3"},
      {[](IConfigServer& s) { s.keepGlueWarm(1); }, "engine keepGlueWarm 1"},
      {[](IConfigServer& s) { s.setMaxStackerFillHeight(30); }, "engine setMaxStackerFillHeight 30"},
      {[](IConfigServer& s) { s.getMaxStackerFillHeight(); }, "engine getMaxStackerFillHeight -> 0"},
      {[](IConfigServer& s) { s.setMinFillLevel(5); }, "engine setMinFillLevel 5"},
      {[](IConfigServer& s) { s.getMinFillLevel(); }, "engine getMinFillLevel -> 0"},
      {[](IConfigServer& s) {
         // The result comes back through a parameter, yet the line shows it behind the arrow like
         // a returned value and lists no argument.
         tovi::CombinedCounters out;
         s.getCombinedCounters(out);
       },
       "engine getCombinedCounters -> {billing=[],day=[],kestroMappings=[]}"},
      {[](IConfigServer& s) { s.increaseCounter(tovi::CounterId::A4Total, 2); }, "engine increaseCounter 4 2"},
      {[](IConfigServer& s) { s.resetDayCounters(1); }, "engine resetDayCounters 1"},
      {[](IConfigServer& s) { s.getBillingCounter(9); }, "engine getBillingCounter 9 -> 0"},
      {[](IConfigServer& s) { s.isBillingCounterProvider(); }, "engine isBillingCounterProvider -> false"},
      {[](IConfigServer& s) { s.areKestroCountersRequired(); }, "engine areKestroCountersRequired -> false"},
      {[](IConfigServer& s) { s.getKestroCounterMappings(); }, "engine getKestroCounterMappings -> []"},
      {[](IConfigServer& s) {
         // The counter id is recorded as its number, not its name: A3Total appears as counterId=5.
         s.setKestroCounterMappings({tovi::KestroCounterMapping(101, tovi::CounterId::A3Total)});
       },
       "engine setKestroCounterMappings [{kestroId=101,counterId=5}]"},
      {[](IConfigServer& s) { s.getKestroTotalCounterIds(); }, "engine getKestroTotalCounterIds -> []"},
      {[](IConfigServer& s) { s.getHighVolumeModeEnabledIfPossible(); },
       "engine getHighVolumeModeEnabledIfPossible -> false"},
      {[](IConfigServer& s) { s.setHighVolumeModeEnabledIfPossible(true); },
       "engine setHighVolumeModeEnabledIfPossible true"},
  };
}

// Compares the whole capture with a single line, so a call that records nothing or records a
// second line fails as well as one with the wrong text.
TEST_F(ConfigServerTest, RecordsEveryCallAsOneLineWithDefaultAnswers) {
  const std::vector<LineCase> cases = everyCall(newClient("A"));
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this, setters of earlier rows would change later getters: after setAutoBackup(true)
    // the next row would record "getAutoBackup -> true" instead of the default false.
    configsim::reset();
    // Drops what earlier rows recorded, since the comparison below expects exactly one line.
    capture.clear();
    c.call(*server);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line});
  }
}

TEST_F(ConfigServerTest, GetConfigServerAlwaysHandsOutTheSameServer) {
  // An ASSERT, because two null pointers would compare equal and let the next check pass.
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(Connector::getConfigServer(), server);
}

// ---- answers ---------------------------------------------------------------------

struct AnswerCase {
  // The first three fields go to setAnswer. The call then reads through the interface and checks
  // the typed result itself, while the line is compared afterwards by the loop.
  std::string operation;
  // An empty list makes the answer apply whatever the arguments are; otherwise it holds only for a
  // call with exactly these.
  std::vector<std::string> args;  // in notation
  std::string value;              // in notation
  Call call;
  std::string line;
};

// Each value goes in as notation and is checked twice on its way out: as a typed result inside the
// call and as text in the recorded line. This covers both the parsing and the formatting of each
// kind of value.
TEST_F(ConfigServerTest, AnswersWhatWasSetInCanonicalNotation) {
  // Two rows set the same billing counter answer for argument 9. The first asks for 9 and gets
  // 4711; the second asks for 8 and must still get the default 0.
  const std::vector<AnswerCase> cases = {
      {"getWarmUpTime",
       {},
       "120",
       [](IConfigServer& s) { EXPECT_EQ(s.getWarmUpTime(), 120); },
       "engine getWarmUpTime -> 120"},
      {"getBillingCounter",
       {"9"},
       "4711",
       [](IConfigServer& s) { EXPECT_EQ(s.getBillingCounter(9), 4711); },
       "engine getBillingCounter 9 -> 4711"},
      {"getBillingCounter",
       {"9"},
       "4711",
       [](IConfigServer& s) { EXPECT_EQ(s.getBillingCounter(8), 0); },
       "engine getBillingCounter 8 -> 0"},
      {"getCombinedCounters",
       {},
       "{billing=[{id=4,value=7}],day=[]}",
       [](IConfigServer& s) {
         // The answer was given without kestroMappings, billableMeterName and userVisible. The
         // recorded line has all three, filled with an empty list, an empty text and false.
         tovi::CombinedCounters out;
         s.getCombinedCounters(out);
         // Leaves the lambda if the size is wrong, so that the index below cannot reach into an
         // empty list. ASSERT macros need a function that returns void, which this lambda does.
         ASSERT_EQ(out.getBillingCounters().size(), 1u);
         EXPECT_EQ(out.getBillingCounters()[0].getValue(), 7);
       },
       R"(engine getCombinedCounters -> {billing=[{id=4,value=7,billableMeterName="",userVisible=false}],day=[],kestroMappings=[]})"},
      {"getEiItem",
       {R"("/printer")", R"("x")"},
       "5",
       [](IConfigServer& s) { EXPECT_EQ(s.getEiItem("/printer", "x"), 5); },
       R"(engine getEiItem "/printer" "x" -> 5)"},
      {"getEiItemList",
       {R"("/r")", R"("i")"},
       "[1,2]",
       [](IConfigServer& s) {
         // The parentheses around the vector keep the comma between its items from being read as a
         // separator of macro arguments.
         EXPECT_EQ(s.getEiItemList("/r", "i").getValues(), (std::vector<std::int32_t>{1, 2}));
       },
       R"(engine getEiItemList "/r" "i" -> [1,2])"},
      {"getGeneralInfo",
       {},
       "{DoubleSheetDetectionEnabled=true}",
       [](IConfigServer& s) {
         const auto info = s.getGeneralInfo();
         // A flag that the answer does not name is absent, which is not the same as present with
         // the value false.
         EXPECT_TRUE(info.hasDoubleSheetDetectionEnabled());
         EXPECT_FALSE(info.hasCanProcessSlipperyMedia());
       },
       "engine getGeneralInfo -> {DoubleSheetDetectionEnabled=true}"},
      {"getKestroTotalCounterIds",
       {},
       "[101,503]",
       [](IConfigServer& s) {
         EXPECT_EQ(s.getKestroTotalCounterIds(), (std::vector<std::int32_t>{101, 503}));
       },
       "engine getKestroTotalCounterIds -> [101,503]"},
      {"getKestroCounterMappings",
       {},
       "[{kestroId=3,counterId=44}]",
       [](IConfigServer& s) { EXPECT_EQ(s.getKestroCounterMappings().at(0).getKestroCounterId(), 3); },
       "engine getKestroCounterMappings -> [{kestroId=3,counterId=44}]"},
      {"isBillingCounterProvider",
       {},
       "true",
       [](IConfigServer& s) { EXPECT_TRUE(s.isBillingCounterProvider()); },
       "engine isBillingCounterProvider -> true"},
      {"getCleaningLevel",
       {},
       "1",
       [](IConfigServer& s) { EXPECT_EQ(s.getCleaningLevel(), tovi::CleanMode::CleanModeB); },
       "engine getCleaningLevel -> 1"},
      {"getMaintenanceCounter",
       {"2", "3"},
       "-5",
       [](IConfigServer& s) { EXPECT_EQ(s.getMaintenanceCounter(2, 3), -5); },
       "engine getMaintenanceCounter 2 3 -> -5"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.line);
    configsim::reset();
    // Has to come after the reset, which would discard the answer again.
    configsim::setAnswer(c.operation, values(c.args), parseValue(c.value));
    capture.clear();
    // Runs the row's own expectations and records the line that is checked next.
    c.call(*server);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line});
  }
}

// An exact answer takes precedence because of its arguments, not because of the time it was set.
TEST_F(ConfigServerTest, AnAnswerForExactArgumentsWinsOverOneWithout) {
  // Runs both orders. With the exact answer first, the general 7 is set last and would win if the
  // latest answer simply counted; "/p" "a" must give 5 all the same.
  for (const bool exactFirst : {true, false}) {
    SCOPED_TRACE(exactFirst);
    configsim::reset();
    // Holds only for "/p" with "a"; the empty argument list in setAny below covers every other
    // pair.
    auto setExact = [] {
      configsim::setAnswer("getEiItem", {parseValue(R"("/p")"), parseValue(R"("a")")}, parseValue("5"));
    };
    auto setAny = [] { configsim::setAnswer("getEiItem", {}, parseValue("7")); };
    if (exactFirst) {
      setExact();
      setAny();
    } else {
      setAny();
      setExact();
    }
    EXPECT_EQ(server->getEiItem("/p", "a"), 5);
    // One differing argument is enough to fall back to the general answer: this call differs in
    // the second argument, the next one in the first.
    EXPECT_EQ(server->getEiItem("/p", "b"), 7);
    EXPECT_EQ(server->getEiItem("/q", "a"), 7);
  }
}

TEST_F(ConfigServerTest, ALaterAnswerReplacesAnEarlierOne) {
  // Both answers have the same (empty) argument list, so the second takes the place of the first
  // and the read gives 2.
  configsim::setAnswer("getWarmUpTime", {}, parseValue("1"));
  configsim::setAnswer("getWarmUpTime", {}, parseValue("2"));
  EXPECT_EQ(server->getWarmUpTime(), 2);
}

// ---- writes ----------------------------------------------------------------------

struct WriteCase {
  // Used for the failure trace, as several rows make the same write and differ only in what they
  // read.
  std::string name;
  Call write;
  // Formatting the result to text lets numbers, flags, lists and mappings share one table.
  std::function<std::string(IConfigServer&)> read;  // the answer in notation
  std::string expected;
};

TEST_F(ConfigServerTest, WritesChangeWhatTheirReadCounterpartAnswers) {
  using tovisim::format;
  // The "untouched" rows write under one key and read under another. For example,
  // setMaintenanceCounter(1, 2, 30) must leave the counter for (2, 1) at 0, so the order of the
  // arguments is part of the key.
  const std::vector<WriteCase> cases = {
      {"engine item", [](IConfigServer& s) { s.setEiItem("/printer", "systemMode", 3); },
       [](IConfigServer& s) { return format(s.getEiItem("/printer", "systemMode")); }, "3"},
      {"other engine item untouched", [](IConfigServer& s) { s.setEiItem("/printer", "systemMode", 3); },
       [](IConfigServer& s) { return format(s.getEiItem("/printer", "other")); }, "0"},
      {"engine item list",
       [](IConfigServer& s) {
         s.setEiItemList("/r", "i", tovi::ItemValueList({4, 5}));
       },
       [](IConfigServer& s) { return format(s.getEiItemList("/r", "i")); }, "[4,5]"},
      {"force engine download", [](IConfigServer& s) { s.setNextRebootForceEngineSwDownload(true); },
       [](IConfigServer& s) { return format(s.getNextRebootForceEngineSwDownload()); }, "true"},
      {"auto backup", [](IConfigServer& s) { s.setAutoBackup(true); },
       [](IConfigServer& s) { return format(s.getAutoBackup()); }, "true"},
      {"maintenance counter", [](IConfigServer& s) { s.setMaintenanceCounter(1, 2, 30); },
       [](IConfigServer& s) { return format(s.getMaintenanceCounter(1, 2)); }, "30"},
      {"other maintenance counter untouched", [](IConfigServer& s) { s.setMaintenanceCounter(1, 2, 30); },
       [](IConfigServer& s) { return format(s.getMaintenanceCounter(2, 1)); }, "0"},
      {"cleaning level", [](IConfigServer& s) { s.setCleaningLevel(tovi::CleanMode::CleanModeC); },
       [](IConfigServer& s) { return format(s.getCleaningLevel()); }, "2"},
      {"stacker fill height", [](IConfigServer& s) { s.setMaxStackerFillHeight(40); },
       [](IConfigServer& s) { return format(s.getMaxStackerFillHeight()); }, "40"},
      {"min fill level", [](IConfigServer& s) { s.setMinFillLevel(6); },
       [](IConfigServer& s) { return format(s.getMinFillLevel()); }, "6"},
      {"high volume mode", [](IConfigServer& s) { s.setHighVolumeModeEnabledIfPossible(true); },
       [](IConfigServer& s) { return format(s.getHighVolumeModeEnabledIfPossible()); }, "true"},
      {"kestro mappings",
       [](IConfigServer& s) { s.setKestroCounterMappings({tovi::KestroCounterMapping(7, tovi::CounterId::A4Total)}); },
       [](IConfigServer& s) { return format(s.getKestroCounterMappings()); }, "[{kestroId=7,counterId=4}]"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives every row the default state, so that an expected "0" in an "untouched" row cannot be
    // spoiled by an earlier write.
    configsim::reset();
    c.write(*server);
    EXPECT_EQ(c.read(*server), c.expected);
  }
}

// Answers and writes act on the same state and the latest one counts, in both directions: the
// answer 5 gives way to the write of 9, which in turn gives way to the answer 11.
TEST_F(ConfigServerTest, AWriteReplacesAnEarlierAnswer) {
  configsim::setAnswer("getAutoBackup", {}, parseValue("true"));
  configsim::setAnswer("getEiItem", {parseValue(R"("/p")"), parseValue(R"("a")")}, parseValue("5"));
  // False is also the default, so this write shows an effect only because the answer above had set
  // the flag to true.
  server->setAutoBackup(false);
  server->setEiItem("/p", "a", 9);
  EXPECT_FALSE(server->getAutoBackup());
  EXPECT_EQ(server->getEiItem("/p", "a"), 9);
  configsim::setAnswer("getEiItem", {parseValue(R"("/p")"), parseValue(R"("a")")}, parseValue("11"));
  EXPECT_EQ(server->getEiItem("/p", "a"), 11);
}

// Setting general info merges flag by flag into what is already there; it does not replace the
// record.
TEST_F(ConfigServerTest, SetGeneralInfoChangesOnlyTheFlagsItCarries) {
  configsim::setAnswer("getGeneralInfo", {}, parseValue("{DoubleSheetDetectionEnabled=true}"));
  tovi::GeneralInfo slippery;
  slippery.setCanProcessSlipperyMedia(true);
  server->setGeneralInfo(slippery);
  tovi::GeneralInfo lowTemperature;
  // Carried with the value false, so it has to be stored as false rather than be treated as
  // absent.
  lowTemperature.setLowTemperatureModeEnabled(false);
  server->setGeneralInfo(lowTemperature);
  // Carries no flag at all and therefore must change nothing.
  server->setGeneralInfo(tovi::GeneralInfo{});
  // DoubleSheetDetectionEnabled still comes from the answer, and the two writes added one flag
  // each. The fields appear in a fixed order: the slippery media flag was set second but is
  // printed first.
  EXPECT_EQ(tovisim::format(server->getGeneralInfo()),
            "{CanProcessSlipperyMedia=true,DoubleSheetDetectionEnabled=true,LowTemperatureModeEnabled=false}");

  tovi::GeneralInfo noDoubleSheet;
  // Turns a flag that is already present from true to false; the other two must keep their values.
  noDoubleSheet.setDoubleSheetDetectionEnabled(false);
  server->setGeneralInfo(noDoubleSheet);
  EXPECT_EQ(tovisim::format(server->getGeneralInfo()),
            "{CanProcessSlipperyMedia=true,DoubleSheetDetectionEnabled=false,LowTemperatureModeEnabled=false}");
}

// ---- failures --------------------------------------------------------------------

TEST_F(ConfigServerTest, AFailingOperationRecordsItsCallAndThrows) {
  // The quotes inside the message must reach the exception unchanged, but they are escaped in the
  // recorded line.
  configsim::setFailure("getWarmUpTime", "engine \"gone\"");
  try {
    server->getWarmUpTime();
    // Reached only when the call returned normally, a case in which the catch block would never
    // run its check.
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "engine \"gone\"");
  }
  configsim::setFailure("setEiItem", "refused");
  EXPECT_THROW(server->setEiItem("/p", "a", 1), std::runtime_error);
  // A failed call is still recorded with its arguments, and "-> throw" with the message stands
  // where a result would be.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{R"(engine getWarmUpTime -> throw "engine \"gone\"")",
                                                       R"(engine setEiItem "/p" "a" 1 -> throw "refused")"}));
}

// Looks at the state after the throw, both for a write and for a registration.
TEST_F(ConfigServerTest, AFailedCallChangesNothingAndClearingTheFailureRestoresTheOperation) {
  auto client = newClient("A");
  configsim::setFailure("setEiItem", "refused");
  configsim::setFailure("registerClient", "refused");
  EXPECT_THROW(server->setEiItem("/p", "a", 1), std::runtime_error);
  EXPECT_THROW(server->registerClient(client), std::runtime_error);
  // The refused client must not have been entered in the list.
  EXPECT_EQ(configsim::registeredClientCount(), 0u);

  configsim::clearFailure("setEiItem");
  // The refused write carried 1; reading 0 shows that nothing of it was stored. The write of 2
  // after it shows that the operation works again.
  EXPECT_EQ(server->getEiItem("/p", "a"), 0);
  server->setEiItem("/p", "a", 2);
  EXPECT_EQ(server->getEiItem("/p", "a"), 2);
  // Looks for one line only, because the capture also holds the refused calls and the reads.
  EXPECT_TRUE(capture.contains(R"(engine setEiItem "/p" "a" 2)"));
}

// Reuses the table of recorded lines, so each operation is checked for a single failure followed
// by its normal default answer. It also checks that the table is complete.
TEST_F(ConfigServerTest, EveryOperationCanThrowOnceAndThenAnswersAsBefore) {
  std::set<std::string> operations;
  for (const LineCase& c : everyCall(newClient("A"))) {
    SCOPED_TRACE(c.line);
    // Cuts off the result: "engine getWarmUpTime -> 0" becomes "engine getWarmUpTime". Where there
    // is no arrow, find returns npos and substr keeps the whole line.
    const std::string call = c.line.substr(0, c.line.find(" -> "));
    // The prefix has 7 characters. In "engine printerRequestB -7" the next space is at index 22,
    // so 22 - 7 = 15 characters are taken. With no further space the count becomes huge and substr
    // stops at the end of the text.
    const std::string operation = call.substr(7, call.find(' ', 7) - 7);  // after "engine "
    // A set, since some operations have more than one row.
    operations.insert(operation);
    configsim::reset();
    capture.clear();
    // With Once the failure is used up by the first call, so the second needs no clearFailure.
    configsim::setFailure(operation, "engine gone", simcore::Failing::Once);
    EXPECT_EQ(simcoretest::thrownMessage([&] { c.call(*server); }), "engine gone");
    // Matters for the register operations: a call that threw must leave no client behind.
    EXPECT_EQ(configsim::registeredClientCount(), 0u);
    c.call(*server);
    // The first line ends in the throw and the second is the row's usual line, which shows that
    // the failed call did not alter the default answer.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{call + " -> throw \"engine gone\"", c.line}));
  }
  const auto& all = configsim::serverOperations();
  // Compares the names seen with the list the simulation itself gives. An operation added there
  // without a row in everyCall makes this fail, and so does a row for an operation that is not
  // listed.
  EXPECT_EQ(operations, std::set<std::string>(all.begin(), all.end()));
}

// ---- validation ------------------------------------------------------------------

struct RejectCase {
  std::string name;
  // Takes no server, because these rows call the configsim control functions and not the
  // interface.
  std::function<void()> call;
};

TEST_F(ConfigServerTest, RejectsAnswersAndFailuresThatDoNotFitTheOperation) {
  const auto v = [](const std::string& text) { return parseValue(text); };
  // Each row breaks one rule: the name, the presence of a result, the number or kind of arguments,
  // or the type of the value. The number 4294967296 is 2 to the power of 32, one more than even an
  // unsigned 32-bit integer can hold.
  const std::vector<RejectCase> cases = {
      {"unknown operation", [&] { configsim::setAnswer("getNothing", {}, v("1")); }},
      {"operation without result", [&] { configsim::setAnswer("setEiItem", {}, v("1")); }},
      {"too few arguments", [&] { configsim::setAnswer("getEiItem", {v(R"("/p")")}, v("1")); }},
      {"arguments to an operation without any",
       [&] { configsim::setAnswer("isBillingCounterProvider", {v("1")}, v("true")); }},
      {"argument of the wrong kind",
       [&] {
         // The number of arguments is right here; only the first has the wrong kind, an integer in
         // place of text.
         configsim::setAnswer("getEiItem", {v("1"), v(R"("a")")}, v("1"));
       }},
      {"text for an integer", [&] { configsim::setAnswer("getWarmUpTime", {}, v(R"("fast")")); }},
      {"integer beyond 32 bits", [&] { configsim::setAnswer("getWarmUpTime", {}, v("4294967296")); }},
      {"integer for a flag", [&] { configsim::setAnswer("getAutoBackup", {}, v("1")); }},
      {"unknown record field", [&] { configsim::setAnswer("getCombinedCounters", {}, v("{bogus=[]}")); }},
      {"list of the wrong items", [&] { configsim::setAnswer("getKestroTotalCounterIds", {}, v(R"(["a"])")); }},
      {"failure of an unknown operation", [] { configsim::setFailure("getNothing", "x"); }},
      {"clearing a failure of an unknown operation", [] { configsim::clearFailure("getNothing"); }},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.call(), std::invalid_argument);
  }
  // Two of the rejected answers were meant for this operation. Reading the default shows that a
  // rejected value is not stored.
  EXPECT_EQ(server->getWarmUpTime(), 0);
}

TEST_F(ConfigServerTest, ARejectionNamesTheOperation) {
  try {
    // A flag does not fit the integer result of this operation.
    configsim::setAnswer("getWarmUpTime", {}, parseValue("true"));
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    // Checks only that the name occurs, which leaves the wording of the message free; the full
    // text is printed if the check fails.
    EXPECT_NE(std::string(e.what()).find("getWarmUpTime"), std::string::npos) << e.what();
  }
}

// ---- registrations ----------------------------------------------------------------

TEST_F(ConfigServerTest, KeepsARegisteredClientAliveUntilItIsUnregistered) {
  auto client = newClient("A");
  // Watches the object without owning it, so the test can tell when the last owner lets go.
  std::weak_ptr<RecordingConfigClient> watch = client;
  server->registerClient(client);
  // Gives up the test's own reference. From here on only the registration keeps the client alive.
  client.reset();
  EXPECT_FALSE(watch.expired());
  // The pointer from lock() is a temporary owner that ends with this statement, so the next check
  // sees whether the server has released the client.
  server->unregisterClient(watch.lock());
  EXPECT_TRUE(watch.expired());
}

TEST_F(ConfigServerTest, EachWithdrawalRemovesOnlyWhatItsOwnRegistrationAdded) {
  // Three separate clients, one for each kind of registration, so that the count shows which
  // withdrawals took effect.
  auto general = newClient("G");
  auto printerCounters = newClient("P");
  auto scannerCounters = newClient("S");
  server->registerClient(general);
  server->registerPrinterCounterClient(printerCounters);
  server->registerScannerCounterClient(scannerCounters);
  // Registering null is accepted without an exception but must not add an entry: the count stays
  // at 3.
  server->registerClient(nullptr);
  EXPECT_EQ(configsim::registeredClientCount(), 3u);

  // Both clients here are registered, but through a different operation than the one withdrawn, so
  // neither call may remove anything.
  server->unregisterClient(printerCounters);
  server->unregisterPrinterCounterClient(scannerCounters);
  EXPECT_EQ(configsim::registeredClientCount(), 3u);

  // Now each client is withdrawn by the operation that matches its registration, and the count
  // falls to 0.
  server->unregisterPrinterCounterClient(printerCounters);
  server->unregisterScannerCounterClient(scannerCounters);
  server->unregisterClient(general);
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
}

// ---- software-download and restore listeners -----------------------------------

class RecordingSwdlServer : public configconnector::ISwdlServer {
public:
  // Stores a reference only, so the log has to outlive every call that can still reach this
  // listener.
  explicit RecordingSwdlServer(CallLog& log) : mLog(log) {}
  // The text holds no thread name; the " @engine" in the expected entries is added by the log.
  void swdlBusy(bool busy) override { mLog.add("swdl swdlBusy " + tovisim::format(busy)); }

private:
  CallLog& mLog;
};

// The counterpart for restore notifications. Its entries begin with "restore" instead of "swdl",
// so both listeners can write to one log and still be told apart.
class RecordingRestoreServer : public configconnector::IRestoreServer {
public:
  explicit RecordingRestoreServer(CallLog& log) : mLog(log) {}
  void restoreBusy(bool busy) override { mLog.add("restore restoreBusy " + tovisim::format(busy)); }

private:
  CallLog& mLog;
};

TEST_F(ConfigServerTest, CallsTheListenersOnTheEngineThreadUntilTheyAreCleared) {
  configsim::fireSwdlBusy(true);  // none set yet: nobody to call
  Connector::setSwdlServer(std::make_shared<RecordingSwdlServer>(log));
  Connector::setRestoreServer(std::make_shared<RecordingRestoreServer>(log));
  configsim::fireSwdlBusy(true);
  configsim::fireRestoreBusy(false);
  // Lets the two notifications finish before the listeners are cleared; otherwise the clearing
  // could overtake them.
  simcore::waitQuiet();
  Connector::clearRestoreServer();
  Connector::clearSwdlServer();
  configsim::fireSwdlBusy(false);
  configsim::fireRestoreBusy(true);
  // Also needed to prove an absence: a call still on its way would otherwise arrive after the
  // check.
  simcore::waitQuiet();

  // Just the two notifications fired between setting and clearing appear, in the order in which
  // they were fired.
  EXPECT_EQ(log.entries(),
            (std::vector<std::string>{"swdl swdlBusy true @engine", "restore restoreBusy false @engine"}));
  // Only the four Connector calls are recorded; firing a notification leaves no line here.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "connector setSwdlServer <RecordingSwdlServer>",
                                 "connector setRestoreServer <RecordingRestoreServer>",
                                 "connector clearRestoreServer",
                                 "connector clearSwdlServer",
                             }));
}

TEST_F(ConfigServerTest, ANewListenerReplacesTheEarlierOne) {
  // A second log tells the two listeners apart, as their entries would otherwise read the same.
  CallLog first;
  Connector::setSwdlServer(std::make_shared<RecordingSwdlServer>(first));
  Connector::setSwdlServer(std::make_shared<RecordingSwdlServer>(log));
  configsim::fireSwdlBusy(true);
  simcore::waitQuiet();
  // If the second listener had been added beside the first, this log would hold an entry too.
  EXPECT_TRUE(first.entries().empty());
  EXPECT_EQ(log.entries(), std::vector<std::string>{"swdl swdlBusy true @engine"});
}

TEST_F(ConfigServerTest, EveryStaticConnectorOperationCanThrowAndLeavesTheListenerInPlace) {
  struct Case {
    std::string operation;
    std::function<void()> call;
    std::string line;
  };
  // Belongs to the listeners that the failing setters try to install. An entry here would mean
  // that a setter took effect although it threw.
  CallLog other;
  // The rows must follow the order of connectorOperations(), because the names are compared as a
  // vector further down.
  const std::vector<Case> cases = {
      {"setSwdlServer", [&] { Connector::setSwdlServer(std::make_shared<RecordingSwdlServer>(other)); },
       "connector setSwdlServer <RecordingSwdlServer>"},
      {"setRestoreServer", [&] { Connector::setRestoreServer(std::make_shared<RecordingRestoreServer>(other)); },
       "connector setRestoreServer <RecordingRestoreServer>"},
      {"clearRestoreServer", [] { Connector::clearRestoreServer(); }, "connector clearRestoreServer"},
      {"clearSwdlServer", [] { Connector::clearSwdlServer(); }, "connector clearSwdlServer"},
  };
  // Installed before any failure is set; these two must still be in place after all four failing
  // calls.
  Connector::setSwdlServer(std::make_shared<RecordingSwdlServer>(log));
  Connector::setRestoreServer(std::make_shared<RecordingRestoreServer>(log));
  std::vector<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    names.push_back(c.operation);
    capture.clear();
    configsim::setConnectorFailure(c.operation, "no engine");
    EXPECT_EQ(simcoretest::thrownMessage(c.call), "no engine");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line + " -> throw \"no engine\""});
    // Leaves the next row with its own failure only, and the operations working again after the
    // loop.
    configsim::clearConnectorFailure(c.operation);
  }
  // Fails if a connector operation is missing from the table or stands in a different order.
  EXPECT_EQ(names, configsim::connectorOperations());
  // Reaches the listeners set at the start only if the failed setters did not replace them and the
  // failed clears did not remove them.
  configsim::fireSwdlBusy(true);
  configsim::fireRestoreBusy(false);
  simcore::waitQuiet();
  EXPECT_TRUE(other.entries().empty());
  EXPECT_EQ(log.entries(),
            (std::vector<std::string>{"swdl swdlBusy true @engine", "restore restoreBusy false @engine"}));
  // Handing out the server is not among the operations that can be made to fail, so its name is
  // refused.
  EXPECT_THROW(configsim::setConnectorFailure("getConfigServer", "x"), std::invalid_argument);
}

// ---- concurrency counter -------------------------------------------------------

TEST_F(ConfigServerTest, CountsTheMostCallsInProgressAtOnce) {
  server->getWarmUpTime();
  server->setAutoBackup(true);
  // Two calls one after the other never overlap, so the highest number at one time is 1, not 2.
  EXPECT_EQ(configsim::maxConcurrentCalls(), 1);

  // Each call waits in the hook until both are inside.
  threadsafety::Mutex mutex;
  threadsafety::CondVar bothInside;
  // Counts arrivals and never goes down; like hooked, it is changed under the mutex.
  int inside = 0;
  std::vector<std::string> hooked;
  // Refers to locals of this test, so the hook must not run after they are gone; the reset further
  // down removes it.
  configsim::setCallHook([&](const std::string& operation) {
    threadsafety::MutexLock lock(mutex);
    hooked.push_back(operation);
    ++inside;
    bothInside.notifyAll();
    // The wait releases the mutex while it blocks, which lets the other call enter. The first call
    // waits at 1; the second raises the count to 2, wakes it and passes without blocking.
    bothInside.wait(mutex, [&] { return inside >= 2; });
  });
  // This call and the one on the test's own thread hold each other in the hook, so they overlap
  // whatever the scheduling, and the maximum is reliably 2.
  std::thread other([&] { server->getWarmUpTime(); });
  server->getAutoBackup();
  // Both calls have ended after this, so hooked can be read without the mutex.
  other.join();
  EXPECT_EQ(configsim::maxConcurrentCalls(), 2);
  EXPECT_EQ(hooked.size(), 2u);

  configsim::reset();
  EXPECT_EQ(configsim::maxConcurrentCalls(), 0);
  server->getWarmUpTime();  // the hook is gone: this does not wait
  EXPECT_EQ(configsim::maxConcurrentCalls(), 1);
}

// Sets one thing of each kind and then checks one by one what the engine reset drops and what it
// keeps.
TEST_F(ConfigServerTest, ResetEngineReturnsAnswersWritesAndFailuresToTheDefaultsAndKeepsRegistrations) {
  Connector::setSwdlServer(std::make_shared<RecordingSwdlServer>(log));
  server->registerClient(newClient("A"));
  server->setEiItem("/p", "a", 1);
  configsim::setAnswer("getWarmUpTime", {}, parseValue("5"));
  configsim::setFailure("getAutoBackup", "x");
  // Connector failures are dropped as well, which the last line of this test checks.
  configsim::setConnectorFailure("clearSwdlServer", "x");
  configsim::resetEngine();

  EXPECT_EQ(configsim::registeredClientCount(), 1u);
  EXPECT_EQ(server->getEiItem("/p", "a"), 0);
  EXPECT_EQ(server->getWarmUpTime(), 0);
  EXPECT_NO_THROW(server->getAutoBackup());
  // The listener must have survived along with the registered client, so this notification still
  // arrives.
  configsim::fireSwdlBusy(true);
  simcore::waitQuiet();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"swdl swdlBusy true @engine"});
  EXPECT_NO_THROW(Connector::clearSwdlServer());
}

// Nearly the same set-up as for resetEngine, but the full reset also removes the registered client
// and the listener.
TEST_F(ConfigServerTest, ResetReturnsToTheDefaults) {
  Connector::setSwdlServer(std::make_shared<RecordingSwdlServer>(log));
  server->registerClient(newClient("A"));
  server->setEiItem("/p", "a", 1);
  configsim::setAnswer("getWarmUpTime", {}, parseValue("5"));
  configsim::setFailure("getAutoBackup", "x");
  configsim::reset();

  EXPECT_EQ(configsim::registeredClientCount(), 0u);
  EXPECT_EQ(server->getEiItem("/p", "a"), 0);
  EXPECT_EQ(server->getWarmUpTime(), 0);
  EXPECT_NO_THROW(server->getAutoBackup());
  // With the listener gone there is nobody to call; the wait makes sure that the empty log is not
  // merely a matter of timing.
  configsim::fireSwdlBusy(true);
  simcore::waitQuiet();
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
