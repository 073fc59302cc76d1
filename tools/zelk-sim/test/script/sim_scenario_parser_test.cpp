/*
 * Checks how scenario text becomes steps, from single lines up to whole streams. The static
 * helpers that cut a comment and a byte order mark are tried on their own first. Then whole texts
 * go through parse(), which returns the good steps together with an error for each bad line, and
 * single lines go through parseLine(), which throws instead of collecting.
 */
#include "sim_scenario_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim_commands.h"
#include "sim_usage_error.h"

namespace {

using zelksim::allCommands;
using zelksim::ScenarioParser;

// ---- comments ---------------------------------------------------------------------

struct Commented {
  const char* line;
  const char* commands;  // what is left of it to run
};

// GoogleTest prints a parameter through this operator, so a failing case shows its scenario line.
std::ostream& operator<<(std::ostream& out, const Commented& c) { return out << c.line; }

class ParserComment : public ::testing::TestWithParam<Commented> {};

TEST_P(ParserComment, EndsTheCommandsAtAHashAfterABlankOutsideQuotes) {
  EXPECT_EQ(ScenarioParser::withoutComment(GetParam().line), GetParam().commands);
  // A line is a step exactly when something is left once its comment is cut, so each row tests
  // both functions. The std::string is needed because != on two char pointers would compare
  // addresses.
  EXPECT_EQ(ScenarioParser::isStep(GetParam().line), std::string(GetParam().commands) != "");
}

// A hash opens a comment at the start of a line or after a blank or tab, and then the blanks
// before it go too. Inside double quotes it is plain text, and \" does not close the quotes. In
// "host up#no blank before" the hash belongs to the word, and a quote that is never closed keeps
// the rest of the line, hash included.
const Commented kComments[] = {
    {"host up", "host up"},
    {"host up # all three steps", "host up"},
    {"host up #all three", "host up"},
    {"host up\t# after a tab", "host up"},
    {"host up   #", "host up"},
    {"# a whole line", ""},
    {"   # an indented one", ""},
    {"#", ""},
    {"   \r", ""},
    {"  host up  \r", "host up"},
    {"repo set \"k#1\" \"v\"", "repo set \"k#1\" \"v\""},
    {"repo set \"k #1\" \"v\" # the key has a hash", "repo set \"k #1\" \"v\""},
    {"repo set \"a \\\" #b\" \"v\" # an escaped quote", "repo set \"a \\\" #b\" \"v\""},
    {"repo set \"unterminated # text", "repo set \"unterminated # text"},
    {"host up#no blank before", "host up#no blank before"},
    {"expect setting \"method:/printer.billingcounter#TOTAL\" \"1\"",
     "expect setting \"method:/printer.billingcounter#TOTAL\" \"1\""},
    {"expect-match setting \"[^#]*\" \"1\" # a pattern", "expect-match setting \"[^#]*\" \"1\""},
    {"host up ; host down # ; host up", "host up ; host down"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ParserComment, ::testing::ValuesIn(kComments));

TEST(ScenarioParser, RemovesAByteOrderMarkOnlyAtTheStart) {
  EXPECT_EQ(ScenarioParser::withoutByteOrderMark("\xEF\xBB\xBFhost up"), "host up");
  EXPECT_EQ(ScenarioParser::withoutByteOrderMark("host up"), "host up");
  // Two of the three bytes are no mark and stay, and so does a whole mark that follows a blank.
  EXPECT_EQ(ScenarioParser::withoutByteOrderMark("\xEF\xBBhost"), "\xEF\xBBhost");
  EXPECT_EQ(ScenarioParser::withoutByteOrderMark(" \xEF\xBB\xBFhost"), " \xEF\xBB\xBFhost");
}

// ---- whole texts ------------------------------------------------------------------

zelksim::ParsedScenario parse(const std::string& text) {
  // The texts below are checked against the real command table; t.zsc is the source name that each
  // error starts with.
  std::istringstream in(text);
  return ScenarioParser(allCommands()).parse("t.zsc", in);
}

TEST(ScenarioParser, KeepsEachStepsLineNumberAndEchoAcrossByteOrderMarkAndCrlf) {
  const zelksim::ParsedScenario parsed =
      parse("\xEF\xBB\xBFhost up\r\n\r\n# a comment\r\n  client A register ; expect got A printer null # x\r\nwait");

  EXPECT_TRUE(parsed.errors.empty());
  // ASSERT leaves the test on a wrong count, as the indexing below would otherwise read past the
  // end.
  ASSERT_EQ(parsed.steps.size(), 3u);
  EXPECT_EQ(parsed.steps[0].line, 1);
  EXPECT_EQ(parsed.steps[0].echo, "host up");
  EXPECT_EQ(parsed.steps[1].line, 4);
  // The echo keeps the indentation and the comment and loses only the carriage return.
  EXPECT_EQ(parsed.steps[1].echo, "  client A register ; expect got A printer null # x");
  EXPECT_EQ(parsed.steps[1].commands.size(), 2u);
  // One command that is no check makes the whole line no check, here client beside expect.
  EXPECT_FALSE(parsed.steps[1].isCheck());
  EXPECT_EQ(parsed.steps[2].line, 5);
}

TEST(ScenarioParser, ReportsEveryLineThatDoesNotParse) {
  const zelksim::ParsedScenario parsed = parse(
      "host up\nhost sideways\nclient A get printer\n\xEF\xBB\xBFhost up\nhots down # typo\n"
      "client A on printer printEngineStateChanged do hots up # in a reaction\n"
      "client A on printer printEngineStateChanged do host up # a comment, not the reaction's\n"
      "expect-count 2 client A # a comment\n");

  EXPECT_EQ(parsed.steps.size(), 4u);
  ASSERT_EQ(parsed.errors.size(), 4u);
  // rfind with position 0 looks at the start only, so a result of 0 means that the message begins
  // with this text.
  EXPECT_EQ(parsed.errors[0].rfind("t.zsc:2: host: \"sideways\" is no lifecycle step", 0), 0u) << parsed.errors[0];
  EXPECT_EQ(parsed.errors[1].rfind("t.zsc:4: unknown command \"\xEF\xBB\xBFhost\"", 0), 0u) << parsed.errors[1];
  EXPECT_EQ(parsed.errors[2].rfind("t.zsc:5: unknown command \"hots\"; expected one of: ", 0), 0u);
  EXPECT_NE(parsed.errors[2].find("; did you mean \"host\"?"), std::string::npos) << parsed.errors[2];
  EXPECT_EQ(parsed.errors[3].rfind("t.zsc:6: client: unknown command \"hots\" after do", 0), 0u) << parsed.errors[3];
  EXPECT_NE(parsed.errors[3].find("; did you mean \"host\"?"), std::string::npos) << parsed.errors[3];
}

TEST(ScenarioParser, PreparesALineAsTheRunDoes) {
  const ScenarioParser parser(allCommands());
  zelksim::ScenarioStep step;

  EXPECT_FALSE(parser.parseLine("   # nothing to run", 7, step));
  EXPECT_TRUE(parser.parseLine("expect host confirm registerModule ; expect-not contract # two checks", 7, step));
  EXPECT_EQ(step.line, 7);
  EXPECT_TRUE(step.isCheck());
  EXPECT_EQ(step.commands.size(), 2u);
  // Between the two semicolons there is no command, which is an error and not an empty step.
  EXPECT_THROW(parser.parseLine("host up ;  ; host down", 8, step), zelksim::UsageError);
}

}  // namespace
