/*
 * Parses short texts into typed values and writes them back, checking both the result and the
 * error texts. A text passes through parseValue into an untyped value, through parse into a value
 * of the requested type, and through format back into text. Two tables feed the parameterised
 * tests through function pointers to instances of one template: the first pairs texts with their
 * canonical form, the second pairs malformed texts with the exact message. The plain tests at the
 * end check one direction at a time, comparing members after parsing or text after setting them.
 * The cases share no changing state, so their order does not matter.
 */
#include "tovi/notation.h"

#include <gtest/gtest.h>

namespace {

using simcore::ParseError;
using simcore::parseValue;
using tovisim::format;
using tovisim::parse;

// The type cannot be deduced from the text, so callers must name it. Each instance still has the
// same signature, which lets values of unrelated types share one table. Exceptions from either
// parsing step pass through, and the error cases depend on that.
template <class T>
std::string roundTrip(const std::string& text) {
  // What a text means is settled by the type, not by the text alone: "{}" comes back as
  // "{state=0,warmUpTime=0}" for PrintEngineStateInfo but stays "{}" for GeneralInfo, which writes
  // no field that was not given.
  return format(parse<T>(parseValue(text)));
}

// Table rows fill this aggregate by position, so reordering the fields means reordering the rows
// too.
struct RoundTripCase {
  // A label for test output. Nothing ties it to the instance in the next field, so a mismatch
  // would mislead the reader of a failure without changing any result.
  const char* type;
  std::string (*roundTrip)(const std::string&);
  std::string input;
  std::string expected;  // what format writes for the parsed input
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the struct. Without it a failing case would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const RoundTripCase& c) { return out << c.type << " " << c.input; }

// Holds no state; it gives the table's row type to the parameterised test and a name to the
// instantiation below.
class NotationRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(NotationRoundTrip, WritesTheParsedValueInCanonicalForm) {
  const RoundTripCase& c = GetParam();
  // For the input "{ warmUpTime = -5 }" this expects "{state=0,warmUpTime=-5}": spaces dropped,
  // the missing field added with its default, fields in fixed order. As an EXPECT it lets the
  // second check run even after a mismatch.
  EXPECT_EQ(c.roundTrip(c.input), c.expected);
  // The canonical form reads back to itself.
  EXPECT_EQ(c.roundTrip(c.expected), c.expected);
}

// Each type: a canonical text that survives unchanged, then inputs that leave
// fields out (written back with their defaults) or are spaced differently.
const RoundTripCase kRoundTripCases[] = {
    {"PrintEngineStateInfo", roundTrip<tovi::PrintEngineStateInfo>, "{state=6,warmUpTime=120}",
     "{state=6,warmUpTime=120}"},
    {"PrintEngineStateInfo", roundTrip<tovi::PrintEngineStateInfo>, "{}", "{state=0,warmUpTime=0}"},
    {"PrintEngineStateInfo", roundTrip<tovi::PrintEngineStateInfo>, "{ warmUpTime = -5 }", "{state=0,warmUpTime=-5}"},
    {"ModuleStatus", roundTrip<tovi::ModuleStatus>, R"({name="Finisher \"A\"\n",offline=true})",
     R"({name="Finisher \"A\"\n",offline=true})"},
    {"ModuleStatus", roundTrip<tovi::ModuleStatus>, "{offline=true}", R"({name="",offline=true})"},
    {"GeneralInfo", roundTrip<tovi::GeneralInfo>, "{}", "{}"},
    {"GeneralInfo", roundTrip<tovi::GeneralInfo>, "{LowTemperatureModeEnabled=false,CanProcessSlipperyMedia=true}",
     "{CanProcessSlipperyMedia=true,LowTemperatureModeEnabled=false}"},
    {"GeneralInfo", roundTrip<tovi::GeneralInfo>,
     "{CanProcessSlipperyMedia=false,DoubleSheetDetectionEnabled=true,LowTemperatureModeEnabled=true}",
     "{CanProcessSlipperyMedia=false,DoubleSheetDetectionEnabled=true,LowTemperatureModeEnabled=true}"},
    {"Counter", roundTrip<tovi::Counter>, R"({id=4,value=7,billableMeterName="101",userVisible=true})",
     R"({id=4,value=7,billableMeterName="101",userVisible=true})"},
    {"Counter", roundTrip<tovi::Counter>, "{id=4,value=7}", R"({id=4,value=7,billableMeterName="",userVisible=false})"},
    {"KestroCounterMapping", roundTrip<tovi::KestroCounterMapping>, "{kestroId=101,counterId=77}",
     "{kestroId=101,counterId=77}"},
    {"KestroCounterMapping", roundTrip<tovi::KestroCounterMapping>, "{counterId=5}", "{kestroId=0,counterId=5}"},
    {"CombinedCounters", roundTrip<tovi::CombinedCounters>,
     R"({billing=[{id=4,value=7,billableMeterName="",userVisible=false}],)"
     R"(day=[{id=43,value=-1,billableMeterName="x",userVisible=true}],kestroMappings=[{kestroId=102,counterId=9}]})",
     R"({billing=[{id=4,value=7,billableMeterName="",userVisible=false}],)"
     R"(day=[{id=43,value=-1,billableMeterName="x",userVisible=true}],kestroMappings=[{kestroId=102,counterId=9}]})"},
    {"CombinedCounters", roundTrip<tovi::CombinedCounters>, "{billing=[{id=4,value=7}],day=[]}",
     R"({billing=[{id=4,value=7,billableMeterName="",userVisible=false}],day=[],kestroMappings=[]})"},
    {"CombinedCounters", roundTrip<tovi::CombinedCounters>, "{}", "{billing=[],day=[],kestroMappings=[]}"},
    {"KestroTotalCounter", roundTrip<tovi::KestroTotalCounter>, "{kestroId=101,value=16}", "{kestroId=101,value=16}"},
    {"KestroTotalCounter", roundTrip<tovi::KestroTotalCounter>, "{}", "{kestroId=0,value=0}"},
    {"DateTime", roundTrip<tovi::DateTime>, "{year=2024,month=2,day=29,hours=23,minutes=59}",
     "{year=2024,month=2,day=29,hours=23,minutes=59}"},
    // A date's fields default to -1, "not set".
    {"DateTime", roundTrip<tovi::DateTime>, "{year=2024}", "{year=2024,month=-1,day=-1,hours=-1,minutes=-1}"},
    {"EngineSessionIdentifier", roundTrip<tovi::EngineSessionIdentifier>,
     "{data1=-2147483648,data2=2147483647,data3=0,data4=-1}", "{data1=-2147483648,data2=2147483647,data3=0,data4=-1}"},
    {"EngineSessionIdentifier", roundTrip<tovi::EngineSessionIdentifier>, "{data3=3}",
     "{data1=0,data2=0,data3=3,data4=0}"},
    {"SettingItem", roundTrip<tovi::SettingItem>, R"({key="setting:/a/b",value="4"})",
     R"({key="setting:/a/b",value="4"})"},
    {"SettingItem", roundTrip<tovi::SettingItem>, "{}", R"({key="",value=""})"},
    {"WasteContainerDetails", roundTrip<tovi::WasteContainerDetails>, R"({name="toner",status=2})",
     R"({name="toner",status=2})"},
    {"WasteContainerDetails", roundTrip<tovi::WasteContainerDetails>, "{}", R"({name="",status=0})"},
    {"SwdlProgress", roundTrip<tovi::SwdlProgress>, "{busy=true,blocking=true}", "{busy=true,blocking=true}"},
    {"SwdlProgress", roundTrip<tovi::SwdlProgress>, "{blocking=true}", "{busy=false,blocking=true}"},
    {"PossibleValues", roundTrip<tovi::PossibleValues>, R"({defaultValue="1"})", R"({defaultValue="1"})"},
    {"PossibleValues", roundTrip<tovi::PossibleValues>, "{}", R"({defaultValue=""})"},
    {"SerialBilling", roundTrip<tovi::SerialBilling>, R"({serial=12345,billing="B-7"})",
     R"({serial=12345,billing="B-7"})"},
    {"SerialBilling", roundTrip<tovi::SerialBilling>, "{}", R"({serial=0,billing=""})"},
    {"ConsumableStateInfo", roundTrip<tovi::ConsumableStateInfo>, "{value=3}", "{value=3}"},
    {"ConsumableStateInfo", roundTrip<tovi::ConsumableStateInfo>, "{}", "{value=0}"},
    {"OutputLocationStatus", roundTrip<tovi::OutputLocationStatus>, "{value=-4}", "{value=-4}"},
    {"MaintenanceRequiredType", roundTrip<tovi::MaintenanceRequiredType>, "{value=8}", "{value=8}"},
    {"ScanMediaInfo", roundTrip<tovi::ScanMediaInfo>, "{value=1}", "{value=1}"},
    {"AdfCoverState", roundTrip<tovi::AdfCoverState>, "{}", "{value=0}"},
    {"ItemValueList", roundTrip<tovi::ItemValueList>, "[1,-2,3]", "[1,-2,3]"},
    {"ItemValueList", roundTrip<tovi::ItemValueList>, "[ ]", "[]"},
    {"CounterId", roundTrip<tovi::CounterId>, "44", "44"},
    {"CounterId", roundTrip<tovi::CounterId>, "1234", "1234"},  // values without a name are valid
    {"PrintEngineState", roundTrip<tovi::PrintEngineState>, "6", "6"},
    {"ScannerState", roundTrip<tovi::ScannerState>, "-1", "-1"},
    {"CleanMode", roundTrip<tovi::CleanMode>, "2", "2"},
    {"Units", roundTrip<tovi::Units>, "1", "1"},
    {"WasteContainerStatus", roundTrip<tovi::WasteContainerStatus>, "3", "3"},
    {"int32", roundTrip<std::int32_t>, "-2147483648", "-2147483648"},
    {"bool", roundTrip<bool>, "false", "false"},
    {"string", roundTrip<std::string>, R"("a \"b\"\\")", R"("a \"b\"\\")"},
    {"vector<int32>", roundTrip<std::vector<std::int32_t>>, "[101,102]", "[101,102]"},
    {"vector<string>", roundTrip<std::vector<std::string>>, R"(["a","",","])", R"(["a","",","])"},
    {"vector<Counter>", roundTrip<std::vector<tovi::Counter>>, "[{id=5},{value=2}]",
     R"([{id=5,value=0,billableMeterName="",userVisible=false},)"
     R"({id=0,value=2,billableMeterName="",userVisible=false}])"},
    {"vector<KestroCounterMapping>", roundTrip<std::vector<tovi::KestroCounterMapping>>, "[{kestroId=101,counterId=4}]",
     "[{kestroId=101,counterId=4}]"},
    {"vector<KestroTotalCounter>", roundTrip<std::vector<tovi::KestroTotalCounter>>, "[]", "[]"},
    {"vector<SettingItem>", roundTrip<std::vector<tovi::SettingItem>>, R"([{key="k",value="v"},{key="k2"}])",
     R"([{key="k",value="v"},{key="k2",value=""}])"},
};

// Each row becomes a separate test numbered by its position, since no name generator is passed.
// Inserting a row in the middle therefore renumbers the tests after it, which matters to filters
// that select by number.
INSTANTIATE_TEST_SUITE_P(EveryType, NotationRoundTrip, testing::ValuesIn(kRoundTripCases));

// Uses the same kind of pointer as the round-trip table although the formatted text is not needed,
// because the parse instances differ in return type and could not share one field.
struct ErrorCase {
  std::string (*roundTrip)(const std::string&);
  std::string input;
  std::string message;  // the complete error message
};

// Prints just the input; the expected message shows up in the failed comparison anyway.
std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.input; }

class NotationErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(NotationErrors, NameTheTypeFieldAndWhatWasExpected) {
  const ErrorCase& c = GetParam();
  // EXPECT_THROW would check the exception's type but not its text, hence the explicit try block.
  // An exception of another type is not caught here and GoogleTest reports it as a failure.
  try {
    c.roundTrip(c.input);
    // Reached when the malformed text was accepted. FAIL records a fatal failure and returns from
    // the test.
    FAIL() << "no error for " << c.input;
  } catch (const ParseError& e) {
    // Compares the whole message, including the path to the faulty spot. For
    // "{billing=[{id=4},{id=true}]}" it runs from the outside in: the field billing, then list
    // item 2 (items count from 1), then the field id of Counter, and last what was expected and
    // what was found.
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// The rows cover unknown and repeated fields, values of the wrong kind, and integers just outside
// 32 bits: 2147483648 is one above the largest and -2147483649 one below the smallest, while the
// round-trip table accepts -2147483648 itself. Messages name a type when a record is involved; a
// bare list or plain value gets a message without one, such as "a list expected, got {}".
const ErrorCase kErrorCases[] = {
    {roundTrip<tovi::Counter>, "{id=4,size=3}", "Counter has no field size"},
    {roundTrip<tovi::Counter>, "{id=1,id=2}", "Counter field id given twice"},
    {roundTrip<tovi::Counter>, R"({id="4"})", R"(Counter field id: a 32-bit integer expected, got "4")"},
    {roundTrip<tovi::Counter>, "{value=4294967296}", "Counter field value: a 32-bit integer expected, got 4294967296"},
    {roundTrip<tovi::Counter>, "[4]", "Counter record expected, got [4]"},
    {roundTrip<tovi::Counter>, "{billableMeterName=101}",
     "Counter field billableMeterName: a quoted text expected, got 101"},
    {roundTrip<tovi::Counter>, "{userVisible=1}", "Counter field userVisible: true or false expected, got 1"},
    {roundTrip<tovi::CombinedCounters>, "{billing=[{id=4},{id=true}]}",
     "CombinedCounters field billing: list item 2: Counter field id: a 32-bit integer expected, got true"},
    {roundTrip<tovi::CombinedCounters>, "{day={}}", "CombinedCounters field day: a list expected, got {}"},
    {roundTrip<tovi::CombinedCounters>, "{kestroMappings=[{kestroId=1,id=4}]}",
     "CombinedCounters field kestroMappings: list item 1: KestroCounterMapping has no field id"},
    {roundTrip<tovi::GeneralInfo>, "{Foo=true}", "GeneralInfo has no field Foo"},
    {roundTrip<tovi::GeneralInfo>, "{CanProcessSlipperyMedia=1}",
     "GeneralInfo field CanProcessSlipperyMedia: true or false expected, got 1"},
    {roundTrip<tovi::GeneralInfo>, "{LowTemperatureModeEnabled=true,LowTemperatureModeEnabled=false}",
     "GeneralInfo field LowTemperatureModeEnabled given twice"},
    {roundTrip<tovi::GeneralInfo>, "null", "GeneralInfo record expected, got null"},
    {roundTrip<tovi::ModuleStatus>, "{name=abc}", "ModuleStatus field name: a quoted text expected, got abc"},
    {roundTrip<tovi::PrintEngineStateInfo>, "{state=null}",
     "PrintEngineStateInfo field state: a 32-bit integer expected, got null"},
    {roundTrip<tovi::ConsumableStateInfo>, "{value=1,extra=2}", "ConsumableStateInfo has no field extra"},
    {roundTrip<tovi::AdfCoverState>, "3", "AdfCoverState record expected, got 3"},
    {roundTrip<tovi::DateTime>, "{hour=1}", "DateTime has no field hour"},
    {roundTrip<tovi::ItemValueList>, "{}", "a list expected, got {}"},
    {roundTrip<tovi::ItemValueList>, "[1,2147483648]", "list item 2: a 32-bit integer expected, got 2147483648"},
    {roundTrip<tovi::CounterId>, "-2147483649", "a 32-bit integer expected, got -2147483649"},
    {roundTrip<tovi::CleanMode>, R"("2")", R"(a 32-bit integer expected, got "2")"},
    {roundTrip<std::string>, "text", "a quoted text expected, got text"},
    {roundTrip<std::vector<tovi::SettingItem>>, R"([{key="k",value=4}])",
     "list item 1: SettingItem field value: a quoted text expected, got 4"},
};

// Numbered by position like the round trips, under a prefix of its own.
INSTANTIATE_TEST_SUITE_P(Malformed, NotationErrors, testing::ValuesIn(kErrorCases));

// Round trips alone would not notice a field read into the wrong member and
// written back from it; these look at the members themselves.
TEST(Notation, ReadsEachFieldIntoItsMember) {
  // Fields of the same kind get different numbers, such as id 4 and value 7, so that a swapped
  // pair shows. The billing and day lists also hold different counters, which exposes one list
  // being read into the other.
  const auto counters =
      parse<tovi::CombinedCounters>(parseValue("{billing=[{id=4,value=7}],day=[{id=5,value=1,"
                                               "billableMeterName=\"101\",userVisible=true}],"
                                               "kestroMappings=[{kestroId=102,counterId=9}]}"));
  // A fatal check, because indexing an empty list on the next line would be undefined behaviour.
  // The other two lists are guarded the same way.
  ASSERT_EQ(counters.getBillingCounters().size(), 1u);
  EXPECT_EQ(counters.getBillingCounters()[0].getId(), tovi::CounterId::A4Total);
  EXPECT_EQ(counters.getBillingCounters()[0].getValue(), 7);
  ASSERT_EQ(counters.getDayCounters().size(), 1u);
  // The day counter was given as id=5 and the billing counter as id=4, so the two names checked
  // here also pin down the numbers behind A3Total and A4Total.
  EXPECT_EQ(counters.getDayCounters()[0].getId(), tovi::CounterId::A3Total);
  EXPECT_EQ(counters.getDayCounters()[0].getBillableMeterName(), "101");
  EXPECT_TRUE(counters.getDayCounters()[0].getUserVisible());
  ASSERT_EQ(counters.getKestroCounterMappings().size(), 1u);
  EXPECT_EQ(counters.getKestroCounterMappings()[0].getKestroCounterId(), 102);
  // Building the enumeration from 9 checks the number without needing an enumerator for it; ids
  // that have no name are valid in this notation.
  EXPECT_EQ(counters.getKestroCounterMappings()[0].getCounterId(), tovi::CounterId{9});

  // The five parts are all different, so exchanging two of them, for instance day 29 and hours 23,
  // fails at least one check.
  const auto date = parse<tovi::DateTime>(parseValue("{year=2024,month=2,day=29,hours=23,minutes=59}"));
  EXPECT_EQ(date.getYear(), 2024);
  EXPECT_EQ(date.getMonth(), 2);
  EXPECT_EQ(date.getDay(), 29);
  EXPECT_EQ(date.getHours(), 23);
  EXPECT_EQ(date.getMinutes(), 59);

  // Each part carries its own position as its value, so a failure directly shows which part ended
  // up where.
  const auto id = parse<tovi::EngineSessionIdentifier>(parseValue("{data1=1,data2=2,data3=3,data4=4}"));
  EXPECT_EQ(id.getData1(), 1);
  EXPECT_EQ(id.getData2(), 2);
  EXPECT_EQ(id.getData3(), 3);
  EXPECT_EQ(id.getData4(), 4);

  // These fields have three states: absent, given as true and given as false. One field is given
  // as false here to show that it counts as present while its two neighbours stay absent.
  const auto info = parse<tovi::GeneralInfo>(parseValue("{DoubleSheetDetectionEnabled=false}"));
  EXPECT_FALSE(info.hasCanProcessSlipperyMedia());
  EXPECT_TRUE(info.hasDoubleSheetDetectionEnabled());
  // A false value alone would not prove that the field was read, so this check needs the one
  // before it.
  EXPECT_FALSE(info.getDoubleSheetDetectionEnabled());
  EXPECT_FALSE(info.hasLowTemperatureModeEnabled());

  // The state is written as a number in the text and arrives as an enumerator: 3 is WarmingUp.
  const auto state = parse<tovi::PrintEngineStateInfo>(parseValue("{state=3,warmUpTime=120}"));
  EXPECT_EQ(state.getState(), tovi::PrintEngineState::WarmingUp);
  EXPECT_EQ(state.getWarmUpTime(), 120);

  const auto serial = parse<tovi::SerialBilling>(parseValue("{serial=5,billing=\"b\"}"));
  EXPECT_EQ(serial.getSerial(), 5);
  EXPECT_EQ(serial.getBilling(), "b");

  // Leaving out blocking while busy is true shows that the missing flag becomes false and does not
  // pick up its neighbour's value.
  const auto swdl = parse<tovi::SwdlProgress>(parseValue("{busy=true}"));
  EXPECT_TRUE(swdl.getBusy());
  EXPECT_FALSE(swdl.getBlocking());
}

// The opposite direction: values are built with setters and constructors, without the parser, so a
// parsing mistake cannot hide one in the writing.
TEST(Notation, WritesEachMemberUnderItsName) {
  tovi::ModuleStatus status;
  status.setName("stacker");
  status.setOffline(true);
  EXPECT_EQ(format(status), R"({name="stacker",offline=true})");

  tovi::WasteContainerDetails waste;
  waste.setName("w");
  // Enumerations are written by number, so Full appears as 2 in the text below.
  waste.setStatus(tovi::WasteContainerStatus::Full);
  EXPECT_EQ(format(waste), R"({name="w",status=2})");

  tovi::KestroTotalCounter total;
  total.setKestroId(101);
  total.setValue(16);
  EXPECT_EQ(format(total), "{kestroId=101,value=16}");
  // The constructor takes the Kestro id first and the counter id second. The numbers 104 and 5
  // differ, so exchanging them would change the text.
  EXPECT_EQ(format(tovi::KestroCounterMapping(104, tovi::CounterId::A3Total)), "{kestroId=104,counterId=5}");

  tovi::GeneralInfo info;
  info.setLowTemperatureModeEnabled(true);
  // Fields that were never set are left out, unlike in the records above, where each field is
  // written even when it holds its default.
  EXPECT_EQ(format(info), "{LowTemperatureModeEnabled=true}");

  // A wrapper around a single number is still written as a record with the field value, whereas
  // the list type on the next line is written as a bare list without a field name.
  EXPECT_EQ(format(tovi::ScanMediaInfo(7)), "{value=7}");
  EXPECT_EQ(format(tovi::ItemValueList({4, 5})), "[4,5]");
}

TEST(Notation, WritesPlainValues) {
  // Turning a pointer into bool is a standard conversion, which C++ prefers to the user-defined
  // one to std::string. With overloads for just those two types this literal would come out as
  // true.
  EXPECT_EQ(format("a\"b"), R"("a\"b")");  // a literal is a text, not a bool
  EXPECT_EQ(format(std::string("x")), R"("x")");
  EXPECT_EQ(tovisim::formatText("y"), R"("y")");
  EXPECT_EQ(format(true), "true");
  EXPECT_EQ(format(std::int32_t{-7}), "-7");
  // An empty list keeps its brackets, so it stays distinguishable from an empty text, which is
  // written as two quotes.
  EXPECT_EQ(format(std::vector<std::int32_t>{}), "[]");
  // The number is written, not the enumerator's name, matching what the parser accepts for
  // CleanMode.
  EXPECT_EQ(format(tovi::CleanMode::CleanModeC), "2");
}

}  // namespace
