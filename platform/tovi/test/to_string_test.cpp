/*
 * Pins the exact text that tovi::ToString gives for counters, mappings, item values and enum
 * values, and checks the CleanMode stream operators in both directions. Texts are compared whole,
 * so a changed bracket, comma or arrow fails here. Reading runs over a table of inputs, one test
 * per row, while separate tests cover streams set to hex and a value written and then read back.
 */
#include "tovi/to_string.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tovi::CleanMode;
using tovi::ToString;

tovi::Counter counter(std::int32_t id, std::int32_t value) {
  tovi::Counter c;
  c.setId(tovi::CounterId{id});
  c.setValue(value);
  return c;
}

TEST(ToString, WritesShortFixedTexts) {
  // With nothing set, the three labels and their empty brackets are still written.
  tovi::CombinedCounters counters;
  EXPECT_EQ(ToString(counters), "billing [] day [] kestro []");
  counters.setBillingCounters({counter(4, 7), counter(5, -1)});
  counters.setDayCounters({counter(43, 2)});
  counters.setKestroCounterMappings({tovi::KestroCounterMapping(101, tovi::CounterId{77})});
  EXPECT_EQ(ToString(counters), "billing [4:7,5:-1] day [43:2] kestro [101->77]");

  EXPECT_EQ(ToString(std::vector<tovi::KestroCounterMapping>{}), "[]");
  // Enumerators appear as their numbers, A4Total as 4 and A3Total as 5, so renumbering one changes
  // this text.
  EXPECT_EQ(ToString(std::vector<tovi::KestroCounterMapping>{{101, tovi::CounterId::A4Total},
                                                             {102, tovi::CounterId::A3Total}}),
            "[101->4,102->5]");
  EXPECT_EQ(ToString(tovi::ItemValueList({1, -2, 3})), "[1,-2,3]");
  EXPECT_EQ(ToString(tovi::ItemValueList()), "[]");
  EXPECT_EQ(ToString(tovi::CounterId::A3BlackWhiteScans), "44");
  EXPECT_EQ(ToString(tovi::CounterId{1234}), "1234");
  EXPECT_EQ(ToString(tovi::ScannerState::Ready), "4");
  EXPECT_EQ(ToString(tovi::Units::Controller), "2");
}

TEST(CleanModeStream, WritesTheDecimalValue) {
  std::ostringstream out;
  out << CleanMode::CleanModeC;
  EXPECT_EQ(out.str(), "2");

  // A stream set to another base still gets the decimal value, and keeps its
  // own base for what follows.
  std::ostringstream hex;
  // In hex, 10 would come out as "a". The "10" shows that the operator wrote decimal, and the "ff"
  // that it put the stream's base back.
  hex << std::hex << CleanMode{10} << " " << 255;
  EXPECT_EQ(hex.str(), "10 ff");
}

// After a failed read only the mode is checked and rest is ignored.
struct ReadCase {
  const char* text;
  bool succeeds;
  std::int32_t mode;  // the mode after reading
  const char* rest;   // what is left in the stream after a successful read
};

// Lets the test framework print a failing case as its quoted text instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << '"' << c.text << '"'; }

class CleanModeRead : public testing::TestWithParam<ReadCase> {};

TEST_P(CleanModeRead, ReadsADecimalIntegerOrLeavesTheModeUnchanged) {
  const ReadCase& c = GetParam();
  std::istringstream in(c.text);
  // CleanModeB is 1, which is why the failing rows expect 1: the mode must still hold this
  // starting value.
  CleanMode mode = CleanMode::CleanModeB;
  in >> mode;
  EXPECT_EQ(!in.fail(), c.succeeds);
  EXPECT_EQ(static_cast<std::int32_t>(mode), c.mode);
  if (c.succeeds) {
    // Reading "2" reaches the end of the text and sets the end-of-file flag. Clearing it lets
    // getline run and find an empty rest.
    in.clear();
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, c.rest);
  }
}

// Leading blanks are skipped and reading stops at the first character that is not a digit, so "
// 7x" gives 7 and leaves "x". The last two rows lie just outside the 32-bit range.
const ReadCase kReadCases[] = {
    {"2", true, 2, ""},
    {" 7x", true, 7, "x"},
    {"\t0 1", true, 0, " 1"},
    {"-1", true, -1, ""},
    {"2147483647", true, 2147483647, ""},
    {"abc", false, 1, ""},
    {"", false, 1, ""},
    {"99999999999", false, 1, ""},
    {"2147483648", false, 1, ""},
    {"-2147483649", false, 1, ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, CleanModeRead, testing::ValuesIn(kReadCases));

TEST(CleanModeStream, ReadsDecimalFromAStreamSetToHex) {
  // Read as hex, "10" would be 16. The following "ff" can only be read as 255 if the stream is
  // still in hex.
  std::istringstream in("10 ff");
  CleanMode mode = CleanMode::CleanModeA;
  in >> std::hex >> mode;
  EXPECT_EQ(static_cast<std::int32_t>(mode), 10);
  int next = 0;
  in >> next;
  EXPECT_EQ(next, 255);
}

TEST(CleanModeStream, ReadsBackWhatItWrites) {
  std::stringstream text;
  text << CleanMode::CleanModeC << ' ' << CleanMode{-5};
  CleanMode first = CleanMode::CleanModeA;
  CleanMode second = CleanMode::CleanModeA;
  text >> first >> second;
  EXPECT_EQ(first, CleanMode::CleanModeC);
  EXPECT_EQ(second, CleanMode{-5});
}

}  // namespace
