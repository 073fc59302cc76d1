// The Kestro counters: the two value rules, the walks that find the engine's
// totals, the counters added to a printer's or a scanner's counters, and the
// contract failures when the engine lacks a total.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <boost/optional/optional_io.hpp>

#include "tovi/notation.h"
#include "zelk_counters.h"
#include "zelk_counters_test_support.h"

namespace {

using counterstest::answer;
using counterstest::counterClient;
using counterstest::fire;
using counterstest::hasTrace;
using counterstest::makeCounters;
using zelk::EngineType;

// Checks the Kestro counters at three levels: the two bare value rules, the results of getCounters
// and getKestroTotalCounters, and the counters that a notification brings to a client. Above the
// rules, answer() scripts what the engine replies, makeCounters builds the object for a printer or
// a scanner, and results are compared as formatted text, so the answers must be in place before
// the call that reads them. Printer values are computed from the counters with ids 4 and 5,
// scanner values from ids 43 to 46. A mapping names the Kestro id whose rule applies and the
// counter id under which the value is appended.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Also the expected result of kMax + 1, since the rules wrap around in 32 bits.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// ---- the value rules -----------------------------------------------------------

struct PrinterRuleCase {
  std::int32_t kestroId;
  std::int32_t a4;
  std::int32_t a3;
  // boost::none means that the rule does not know the id, which is different from a computed value
  // of 0.
  boost::optional<std::int32_t> expected;
};

// The rows fix the rule: 101 is a4 + a3, 102 is a4 + 2 * a3, 103 and 112 are a3, 104 and 113 are
// a4. With 10 and 3 that gives 13, 16, 3 and 10. For the wrapped rows, twice 0x40000000 is 2^31,
// which reads as kMin, and three times kMax is 3 * 2^31 - 3, which leaves 2^31 - 3, or kMax - 2,
// once 2^32 is taken off.
const PrinterRuleCase kPrinterRuleCases[] = {
    {101, 10, 3, 13},
    {102, 10, 3, 16},
    {103, 10, 3, 3},
    {104, 10, 3, 10},
    {112, 10, 3, 3},
    {113, 10, 3, 10},
    {101, -5, 2, -3},  // counters are signed; sums that fit are unchanged
    {102, kMax - 6, 3, kMax},
    // Sums past the 32-bit range wrap around instead of overflowing.
    {101, kMax, 1, kMin},
    {102, 0, 0x40000000, kMin},
    {102, kMax, kMax, kMax - 2},
    {101, kMin, -1, kMax},
    // Ids the rule does not know.
    {100, 10, 3, boost::none},
    {105, 10, 3, boost::none},
    {503, 10, 3, boost::none},
    {0, 10, 3, boost::none},
    {-101, 10, 3, boost::none},
};

TEST(KestroRuleTest, PrinterRule) {
  for (const auto& c : kPrinterRuleCases) {
    // One test runs the whole table, so the message has to carry the inputs that identify the
    // failing row.
    EXPECT_EQ(c.expected, zelk::kestroPrinterCounterValue(c.kestroId, c.a4, c.a3))
        << "id " << c.kestroId << " a4 " << c.a4 << " a3 " << c.a3;
  }
}

struct ScannerRuleCase {
  std::int32_t kestroId;
  // The order is 43, 45, 44, 46 and not ascending. It follows the parameters of
  // kestroScannerCounterValue, so a row reading 1, 3, 2, 4 gives each counter the last digit of
  // its id less 2.
  std::int32_t c43, c45, c44, c46;
  boost::optional<std::int32_t> expected;
};

// With c43 = 1, c45 = 3, c44 = 2 and c46 = 4, id 503 gives 2 + 4 = 6 and id 504 gives 1 + 3 = 4.
// These sums wrap too: kMax + 1 becomes kMin, and kMax + kMax is 2^32 - 2, which reads as -2. The
// last three rows are ids that this rule does not know, a printer's 101 among them.
const ScannerRuleCase kScannerRuleCases[] = {
    {503, 1, 3, 2, 4, 6},  // c44 + c46
    {504, 1, 3, 2, 4, 4},  // c43 + c45
    {507, 1, 3, 2, 4, 2},  // c44
    {508, 1, 3, 2, 4, 1},  // c43
    {503, 0, 0, kMax, 1, kMin},     {504, kMax, kMax, 0, 0, -2},    {503, 0, 0, -7, 3, -4},
    {101, 1, 3, 2, 4, boost::none}, {505, 1, 3, 2, 4, boost::none}, {509, 1, 3, 2, 4, boost::none},
};

TEST(KestroRuleTest, ScannerRule) {
  for (const auto& c : kScannerRuleCases) {
    EXPECT_EQ(c.expected, zelk::kestroScannerCounterValue(c.kestroId, c.c43, c.c45, c.c44, c.c46))
        << "id " << c.kestroId;
  }
}

// ---- Kestro counters added to the counters read ---------------------------------------

class KestroTest : public counterstest::CountersFixture {
protected:
  // Switches the additions on for the tests of this fixture; a test that needs them off answers
  // again before it reads the counters.
  void SetUp() override { answer("areKestroCountersRequired", "true"); }

  // Builds a new object for each call, so nothing carries over from an earlier read in the same
  // test.
  tovi::CombinedCounters counters(EngineType engineType) {
    return makeCounters(mActiveObject, engineType)->getCounters();
  }
};

// Parsing the expected text and formatting it again gives it the same form as the formatted
// result, so the comparison depends on the values and not on how the literal was written.
std::string formatted(const std::string& countersText) {
  return tovisim::format(tovisim::parse<tovi::CombinedCounters>(simcore::parseValue(countersText)));
}

struct AddedCase {
  const char* name;
  EngineType engineType;
  // Written without kestroMappings; the test adds that field to this text and to the expected one.
  const char* engineCounters;  // what getCombinedCounters answers
  const char* mappings;        // what getKestroCounterMappings answers
  // Lists the counters in order: those kept from the engine's read come first, then the added ones
  // in the order of the mappings.
  const char* expected;        // what getCounters returns
};

std::ostream& operator<<(std::ostream& out, const AddedCase& c) { return out << c.name; }

// For id 102 the billing list gives 10 + 2 * 3 = 16 and the day list 2 + 2 * 1 = 4. The counter
// with id 43 is a scanner's and is expected to be gone from a printer's result.
const char* const kPrinterTotals =
    "{billing=[{id=4,value=10},{id=5,value=3},{id=43,value=1}],day=[{id=4,value=2},{id=5,value=1}]}";
// The day list runs backwards, so the totals must be found by id and not by position. For id 503
// it gives 20 + 40 = 60, for id 504 it gives 10 + 30 = 40. The counter with id 4 must not appear
// in a scanner's result.
const char* const kScannerTotals =
    "{billing=[{id=43,value=1},{id=44,value=2},{id=45,value=3},{id=46,value=4},{id=4,value=9}],"
    "day=[{id=46,value=40},{id=45,value=30},{id=44,value=20},{id=43,value=10}]}";

// An added counter goes into both the billing and the day list, each with the value computed from
// that list's own totals. It carries the mapping's counter id, the Kestro id as its meter name,
// and userVisible set to true.
const AddedCase kAddedCases[] = {
    {"Printer102", EngineType::Printer, kPrinterTotals, "[{kestroId=102,counterId=900}]",
     "{billing=[{id=4,value=10},{id=5,value=3},{id=900,value=16,billableMeterName=\"102\",userVisible=true}],"
     "day=[{id=4,value=2},{id=5,value=1},{id=900,value=4,billableMeterName=\"102\",userVisible=true}]}"},
    {"PrinterEveryId", EngineType::Printer, kPrinterTotals,
     "[{kestroId=101,counterId=901},{kestroId=103,counterId=903},{kestroId=104,counterId=904},"
     "{kestroId=112,counterId=912},{kestroId=113,counterId=913}]",
     "{billing=[{id=4,value=10},{id=5,value=3},"
     "{id=901,value=13,billableMeterName=\"101\",userVisible=true},"
     "{id=903,value=3,billableMeterName=\"103\",userVisible=true},"
     "{id=904,value=10,billableMeterName=\"104\",userVisible=true},"
     "{id=912,value=3,billableMeterName=\"112\",userVisible=true},"
     "{id=913,value=10,billableMeterName=\"113\",userVisible=true}],"
     "day=[{id=4,value=2},{id=5,value=1},"
     "{id=901,value=3,billableMeterName=\"101\",userVisible=true},"
     "{id=903,value=1,billableMeterName=\"103\",userVisible=true},"
     "{id=904,value=2,billableMeterName=\"104\",userVisible=true},"
     "{id=912,value=1,billableMeterName=\"112\",userVisible=true},"
     "{id=913,value=2,billableMeterName=\"113\",userVisible=true}]}"},
    // Ids neither rule knows, and the scanner's ids on a printer, add nothing.
    {"PrinterUnknownAndScannerIds", EngineType::Printer, kPrinterTotals,
     "[{kestroId=105,counterId=900},{kestroId=503,counterId=901},{kestroId=508,counterId=902}]",
     "{billing=[{id=4,value=10},{id=5,value=3}],day=[{id=4,value=2},{id=5,value=1}]}"},
    {"PrinterNoMappings", EngineType::Printer, kPrinterTotals, "[]",
     "{billing=[{id=4,value=10},{id=5,value=3}],day=[{id=4,value=2},{id=5,value=1}]}"},
    {"ScannerEveryId", EngineType::Scanner, kScannerTotals,
     "[{kestroId=503,counterId=953},{kestroId=504,counterId=954},{kestroId=507,counterId=957},"
     "{kestroId=508,counterId=958}]",
     "{billing=[{id=43,value=1},{id=44,value=2},{id=45,value=3},{id=46,value=4},"
     "{id=953,value=6,billableMeterName=\"503\",userVisible=true},"
     "{id=954,value=4,billableMeterName=\"504\",userVisible=true},"
     "{id=957,value=2,billableMeterName=\"507\",userVisible=true},"
     "{id=958,value=1,billableMeterName=\"508\",userVisible=true}],"
     "day=[{id=46,value=40},{id=45,value=30},{id=44,value=20},{id=43,value=10},"
     "{id=953,value=60,billableMeterName=\"503\",userVisible=true},"
     "{id=954,value=40,billableMeterName=\"504\",userVisible=true},"
     "{id=957,value=20,billableMeterName=\"507\",userVisible=true},"
     "{id=958,value=10,billableMeterName=\"508\",userVisible=true}]}"},
    {"ScannerPrinterIds", EngineType::Scanner, kScannerTotals,
     "[{kestroId=101,counterId=900},{kestroId=102,counterId=901},{kestroId=506,counterId=902}]",
     "{billing=[{id=43,value=1},{id=44,value=2},{id=45,value=3},{id=46,value=4}],"
     "day=[{id=46,value=40},{id=45,value=30},{id=44,value=20},{id=43,value=10}]}"},
};

class KestroAddedTest : public KestroTest, public ::testing::WithParamInterface<AddedCase> {};

// The mappings of the engine's read come back with the result unchanged.
TEST_P(KestroAddedTest, GetCountersAddsTheKestroCounters) {
  const std::string engineCounters = std::string(GetParam().engineCounters);
  // Takes off the closing brace and appends the extra field, so a text ending in "day=[...]}" ends
  // in "day=[...],kestroMappings=[]}" when there are no mappings.
  answer("getCombinedCounters",
         engineCounters.substr(0, engineCounters.size() - 1) + ",kestroMappings=" + GetParam().mappings + "}");
  // The additions are driven by this separate answer and not by the field inside the counters: the
  // walk tests below leave that field out and still get their counter.
  answer("getKestroCounterMappings", GetParam().mappings);
  const std::string expected = std::string(GetParam().expected);
  EXPECT_EQ(formatted(expected.substr(0, expected.size() - 1) + ",kestroMappings=" + GetParam().mappings + "}"),
            tovisim::format(counters(GetParam().engineType)));

  const bool printer = GetParam().engineType == EngineType::Printer;
  // Exactly one of the two traces is expected, chosen by the engine type. It is due even in rows
  // where no counter gets added, such as PrinterNoMappings.
  EXPECT_EQ(printer, hasTrace(mCapture, 2, "Kestro printer counters added: product Pelmora"));
  EXPECT_EQ(!printer, hasTrace(mCapture, 2, "Kestro scanner counters added: product Pelmora"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KestroAddedTest, ::testing::ValuesIn(kAddedCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(KestroTest, NothingAddedWhenNotRequired) {
  // Replaces the answer given in SetUp. The mapping for 102 is still scripted, so a counter 900
  // would show up if the switch were ignored.
  answer("areKestroCountersRequired", "false");
  answer("getCombinedCounters", kPrinterTotals);
  answer("getKestroCounterMappings", "[{kestroId=102,counterId=900}]");
  // The scanner's counter 43 is missing here as well, so the selection by engine type does not
  // depend on the Kestro switch.
  EXPECT_EQ(formatted("{billing=[{id=4,value=10},{id=5,value=3}],day=[{id=4,value=2},{id=5,value=1}]}"),
            tovisim::format(counters(EngineType::Printer)));
  // With the switch off, the engine must not even be asked for its mappings.
  EXPECT_TRUE(mRecords.linesStartingWith("engine getKestroCounterMappings").empty());
}

// ---- the walks for the totals ----------------------------------------------------------

struct WalkCase {
  const char* name;
  EngineType engineType;
  const char* billing;
  std::int32_t kestroId;  // a rule that reads one total directly
  // Holds for the billing and the day counters alike, because the test gives both the same list.
  std::int32_t expected;
};

std::ostream& operator<<(std::ostream& out, const WalkCase& c) { return out << c.name; }

// In PrinterRepeatBeforeBoth, id 4 is read as 7, then as 9, and id 5 completes the pair, so 104
// gives 9. In PrinterRepeatAfterBoth the pair is complete after 7 and 1, so the later 9 is not
// taken and 104 gives 7. The scanner rows do the same with four totals and id 508, which reads
// counter 43.
const WalkCase kWalkCases[] = {
    // A repeated id overwrites its value until every total has been seen.
    {"PrinterRepeatBeforeBoth", EngineType::Printer, "[{id=4,value=7},{id=4,value=9},{id=5,value=1}]", 104, 9},
    {"PrinterRepeatAfterBoth", EngineType::Printer, "[{id=4,value=7},{id=5,value=1},{id=4,value=9}]", 104, 7},
    {"PrinterA3RepeatAfterBoth", EngineType::Printer, "[{id=5,value=1},{id=4,value=7},{id=5,value=8}]", 103, 1},
    {"ScannerRepeatBeforeAll", EngineType::Scanner,
     "[{id=43,value=1},{id=43,value=5},{id=44,value=2},{id=45,value=3},{id=46,value=4}]", 508, 5},
    {"ScannerRepeatAfterAll", EngineType::Scanner,
     "[{id=43,value=1},{id=44,value=2},{id=45,value=3},{id=46,value=4},{id=43,value=5}]", 508, 1},
};

class KestroWalkTest : public KestroTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(KestroWalkTest, TotalsComeFromTheFirstCompleteWalk) {
  const std::string list = GetParam().billing;
  answer("getCombinedCounters", "{billing=" + list + ",day=" + list + "}");
  answer("getKestroCounterMappings", "[{kestroId=" + std::to_string(GetParam().kestroId) + ",counterId=999}]");
  const auto result = counters(GetParam().engineType);
  // back() on an empty vector is undefined, so these checks must end the test before the
  // comparisons below.
  ASSERT_FALSE(result.getBillingCounters().empty());
  ASSERT_FALSE(result.getDayCounters().empty());
  // The added counter stands behind the engine's own, so the last element is the one computed by
  // the rule.
  EXPECT_EQ(GetParam().expected, result.getBillingCounters().back().getValue());
  EXPECT_EQ(GetParam().expected, result.getDayCounters().back().getValue());
}

INSTANTIATE_TEST_SUITE_P(Cases, KestroWalkTest, ::testing::ValuesIn(kWalkCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(KestroTest, TotalCountersWalkTheSameWay) {
  // This operation gets its Kestro ids from a list of its own and needs no mapping; its result
  // pairs each id with a value. The answers below hold billing counters alone, so it does not need
  // a day list.
  answer("getKestroTotalCounterIds", "[104]");
  answer("getCombinedCounters", "{billing=[{id=4,value=7},{id=4,value=9},{id=5,value=1}]}");
  EXPECT_EQ("[{kestroId=104,value=9}]",
            tovisim::format(makeCounters(mActiveObject, EngineType::Printer)->getKestroTotalCounters()));
  // The same walk on a scanner object: getKestroTotalCounters applies the printer rule to ids 4
  // and 5 whatever the engine type. Here the pair is complete before the second id 4, so the value
  // stays 7.
  answer("getCombinedCounters", "{billing=[{id=4,value=7},{id=5,value=1},{id=4,value=9}]}");
  EXPECT_EQ("[{kestroId=104,value=7}]",
            tovisim::format(makeCounters(mActiveObject, EngineType::Scanner)->getKestroTotalCounters()));
}

// ---- missing totals --------------------------------------------------------------

const char* const kPrinterCondition = "A4_total_found && A3_total_found";
// The contract's message ends with its condition as text, so this string and the printer's must
// match that text to the letter. Renaming a variable in the condition changes the expected
// message.
const char* const kScannerCondition = "A3_color_found && A3_BW_found && A4_color_found && A4_BW_found";

struct MissingCase {
  const char* name;
  EngineType engineType;
  const char* engineCounters;
  std::string message;
  // In the shortened form that pell::shortFunctionName returns, that is, class and method without
  // the rest of the signature.
  const char* function;  // the operation the failure names
};

std::ostream& operator<<(std::ostream& out, const MissingCase& c) { return out << c.name; }

// Each row leaves a total out of just one list and keeps the other list complete, so the message
// tells which list was found short. PrinterLifeA3 lacks id 5 in billing, PrinterLifeA4 lacks id 4
// there, and PrinterDay lacks id 4 in the day list. ScannerLife lacks id 46 in billing, ScannerDay
// id 43 in the day list.
const MissingCase kMissingCases[] = {
    {"PrinterLifeA3", EngineType::Printer, "{billing=[{id=4,value=1}],day=[{id=4,value=1},{id=5,value=1}]}",
     std::string("lifecounters not found.: [") + kPrinterCondition + "]",
     "ZelkCounters::addKestroPrinterCountersIfRequired"},
    {"PrinterLifeA4", EngineType::Printer, "{billing=[{id=5,value=1}],day=[{id=4,value=1},{id=5,value=1}]}",
     std::string("lifecounters not found.: [") + kPrinterCondition + "]",
     "ZelkCounters::addKestroPrinterCountersIfRequired"},
    {"PrinterDay", EngineType::Printer, "{billing=[{id=4,value=1},{id=5,value=1}],day=[{id=5,value=1}]}",
     std::string("dayCounters not found while lifecounters were.: [") + kPrinterCondition + "]",
     "ZelkCounters::addKestroPrinterCountersIfRequired"},
    {"ScannerLife", EngineType::Scanner,
     "{billing=[{id=43,value=1},{id=44,value=1},{id=45,value=1}],"
     "day=[{id=43,value=1},{id=44,value=1},{id=45,value=1},{id=46,value=1}]}",
     std::string("missing scan lifecounters.: [") + kScannerCondition + "]",
     "ZelkCounters::addKestroScannerCountersIfRequired"},
    {"ScannerDay", EngineType::Scanner,
     "{billing=[{id=43,value=1},{id=44,value=1},{id=45,value=1},{id=46,value=1}],"
     "day=[{id=44,value=1},{id=45,value=1},{id=46,value=1}]}",
     std::string("missing scan daycounters while lifecounters were found.: [") + kScannerCondition + "]",
     "ZelkCounters::addKestroScannerCountersIfRequired"},
};

class KestroMissingTest : public KestroTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(KestroMissingTest, GetCountersFailsItsContract) {
  answer("getCombinedCounters", GetParam().engineCounters);
  const auto server = makeCounters(mActiveObject, GetParam().engineType);
  // FAIL records the failure and returns from the test, so a call that does not throw never gets
  // to the capture checks below.
  try {
    server->getCounters();
    FAIL() << "no contract failure";
  } catch (const ContractViolation& e) {
    EXPECT_EQ(GetParam().message, e.what());
  }
  // The failure is seen twice, as the exception and as a captured contract. The count of 1 also
  // shows that the read stopped at the first list that was short.
  ASSERT_EQ(1u, mCapture.contracts().size());
  EXPECT_EQ(GetParam().message, mCapture.contracts()[0].message);
  EXPECT_EQ(GetParam().function, pell::shortFunctionName(mCapture.contracts()[0].function));
}

// In a notification the failure ends the posted function: no client is called.
TEST_P(KestroMissingTest, NotificationStopsBeforeAnyClient) {
  answer("getCombinedCounters", GetParam().engineCounters);
  const auto server = makeCounters(mActiveObject, GetParam().engineType);
  // The client must be of the kind that fits the engine type, since the empty result below would
  // prove nothing for a client that is never addressed.
  const bool printer = GetParam().engineType == EngineType::Printer;
  server->subscribe(0, counterClient(printer ? "counters-printer" : "counters-scanner", "A"));
  fire("countersChanged", GetParam().engineCounters);
  // The notification is handled in a posted function. Without this wait, clientLines could be
  // empty just because the function had not run yet.
  settle();
  EXPECT_TRUE(clientLines().empty());
  // The exception is raised inside the posted function and not in the test's own call, so the
  // capture is where the test can see it.
  ASSERT_EQ(1u, mCapture.contracts().size());
  EXPECT_EQ(GetParam().message, mCapture.contracts()[0].message);
  EXPECT_EQ(GetParam().function, pell::shortFunctionName(mCapture.contracts()[0].function));
  server->unregisterClient();
}

INSTANTIATE_TEST_SUITE_P(Cases, KestroMissingTest, ::testing::ValuesIn(kMissingCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(KestroTest, TotalCountersFailTheirContractWithoutTheTotals) {
  // Id 101 needs both totals and the counters below have no id 5. The object is a scanner's, yet
  // the printer's condition is the one that fails, since this operation reads the printer's totals
  // for either type.
  answer("getKestroTotalCounterIds", "[101]");
  answer("getCombinedCounters", "{billing=[{id=4,value=1}]}");
  const auto server = makeCounters(mActiveObject, EngineType::Scanner);
  try {
    server->getKestroTotalCounters();
    FAIL() << "no contract failure";
  } catch (const ContractViolation& e) {
    EXPECT_EQ(std::string("lifecounters not found.: [") + kPrinterCondition + "]", e.what());
  }
  ASSERT_EQ(1u, mCapture.contracts().size());
  // The message is the same as the one getCounters gives for a printer, so the function name is
  // what tells the two apart.
  EXPECT_EQ("ZelkCounters::getKestroTotalCounters", pell::shortFunctionName(mCapture.contracts()[0].function));
}

// ---- Kestro counters in notifications -------------------------------------------------

// The totals come from a fresh read of the engine, not from the counters the
// notification carries.
TEST_F(KestroTest, NotificationAddsKestroCountersFromAFreshRead) {
  answer("getCombinedCounters", kPrinterTotals);
  answer("getKestroCounterMappings", "[{kestroId=102,counterId=900}]");
  const auto server = makeCounters(mActiveObject, EngineType::Printer);
  server->subscribe(0, counterClient("counters-printer", "A"));
  // Drops what building and subscribing have traced, so the loop at the end looks at the
  // notification alone.
  mCapture.clear();
  // The event carries 1000 for both ids, from which 102 would give 3000. The expected 16 and 4
  // come from kPrinterTotals instead, and the empty day list still receives its added counter.
  fire("countersChanged", "{billing=[{id=4,value=1000},{id=5,value=1000}],day=[]}");
  settle();
  EXPECT_EQ(std::vector<std::string>{"client A counters-printer countersChanged " +
                                     formatted("{billing=[{id=4,value=1000},{id=5,value=1000},"
                                               "{id=900,value=16,billableMeterName=\"102\",userVisible=true}],"
                                               "day=[{id=900,value=4,billableMeterName=\"102\",userVisible=true}]}")},
            clientLines());
  // getCounters does write this trace when it adds counters, so its absence here marks a
  // difference between the two paths that has to be kept.
  for (const auto& m : mCapture.traceMessages()) {
    EXPECT_EQ(std::string::npos, m.find("Kestro printer counters added")) << "notifications add without a trace";
  }
  server->unregisterClient();
}

}  // namespace
