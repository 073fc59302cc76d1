/*
 * Checks the suggestions for misspelt names from the bottom up: the edit distance between two
 * words, the choice of the nearest name, and the text that ends a usage error. The last part
 * registers the real commands and parses one wrong line per case, so it also shows that each place
 * where a name is read passes its own list of names.
 */
#include "sim_did_you_mean.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim_commands.h"
#include "sim_scenario_parser.h"
#include "sim_usage_error.h"

namespace {

struct Distance {
  const char* a;
  const char* b;
  std::size_t distance;
};

// Lets GoogleTest name a failing pair by its words instead of printing the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Distance& d) { return out << d.a << " / " << d.b; }

class EditDistance : public ::testing::TestWithParam<Distance> {};

TEST_P(EditDistance, CountsInsertionsDeletionsSubstitutionsAndSwaps) {
  EXPECT_EQ(zelksim::editDistance(GetParam().a, GetParam().b), GetParam().distance);
  // The distance must not depend on which word comes first.
  EXPECT_EQ(zelksim::editDistance(GetParam().b, GetParam().a), GetParam().distance);
}

// Swapping two neighbours is one edit, so "hots" is 1 from "host". "ca" to "abc" is 3, not 2:
// letters once swapped may not be edited again by an insertion between them.
const Distance kDistances[] = {
    {"", "", 0},          {"host", "host", 0},  {"hots", "host", 1},       {"hst", "host", 1},
    {"hoost", "host", 1}, {"ghost", "host", 1}, {"abc", "xyz", 3},         {"", "abc", 3},
    {"ca", "abc", 3},     {"tset", "test", 1},  {"printre", "printer", 1}, {"kitten", "sitting", 3},
};

INSTANTIATE_TEST_SUITE_P(Pairs, EditDistance, ::testing::ValuesIn(kDistances));

// The limit is the word's length divided by three, rounded down: four letters allow one edit, six
// allow two, and "h" allows none. A nearer name wins over an earlier one, so "sesion" gives
// "session" (1 edit) and not "sessionid" (3).
TEST(NearestName, IsTheFirstNearestWithinAThirdOfTheWord) {
  const std::vector<std::string> names{"client", "host", "engine", "hose"};
  EXPECT_EQ(zelksim::nearestName("hots", names), "host");
  EXPECT_EQ(zelksim::nearestName("hosx", names), "host");  // host and hose are as near: the first
  EXPECT_EQ(zelksim::nearestName("hoxx", names), "");      // 2 edits in 4 letters: too far
  EXPECT_EQ(zelksim::nearestName("enigne", names), "engine");
  EXPECT_EQ(zelksim::nearestName("xyzzy", names), "");
  EXPECT_EQ(zelksim::nearestName("sesion", {"sessionid", "session"}), "session");
  EXPECT_EQ(zelksim::nearestName("h", names), "");
  EXPECT_EQ(zelksim::didYouMean("clinet", names), "; did you mean \"client\"?");
  EXPECT_EQ(zelksim::didYouMean("zzz", names), "");
}

// ---- what the commands suggest ------------------------------------------------------

struct Misspelt {
  const char* line;
  const char* suggestion;  // "" for none
};

std::ostream& operator<<(std::ostream& out, const Misspelt& m) { return out << m.line; }

class Suggestion : public ::testing::TestWithParam<Misspelt> {};

TEST_P(Suggestion, EndsTheUsageError) {
  zelksim::CommandRegistry registry;
  zelksim::registerAllCommands(registry);
  std::istringstream in(GetParam().line);

  const zelksim::ParsedScenario parsed = zelksim::ScenarioParser(registry).parse("t.zsc", in);

  ASSERT_EQ(parsed.errors.size(), 1u);
  const std::string& error = parsed.errors[0];
  const std::string suggestion = GetParam().suggestion;
  if (suggestion.empty()) {
    EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
  } else {
    const std::string ending = "; did you mean \"" + suggestion + "\"?";
    // Without this check a shorter message would make the subtraction below wrap around, and
    // substr would throw instead of the test failing with the message.
    ASSERT_GE(error.size(), ending.size()) << error;
    EXPECT_EQ(error.substr(error.size() - ending.size()), ending) << error;
  }
}

// The mistakes sit at different depths: the command, a subcommand, a role, an operation, and the
// command after "do". "xyzzy" is near no command and must bring no suggestion.
const Misspelt kMisspelt[] = {
    {"hots up", "host"},
    {"xyzzy up", ""},
    {"host regster", "register"},
    {"engine itme \"/printer\" \"x\" 1", "item"},
    {"engine answer getWarmUpTme 1", "getWarmUpTime"},
    {"client A regster", "register"},
    {"client A get printre", "printer"},
    {"client A call printr getCleaningServer", "printer"},
    {"client A call printer getCleaningServr", "getCleaningServer"},
    {"client A on printr printEngineStateChanged do wait", "printer"},
    {"client A on printer printEngineStateChange do wait", "printEngineStateChanged"},
    {"client A on printer printEngineStateChanged do wiat", "wait"},
    {"same A sesion B printer", "session"},
    {"power fail conect \"x\"", "connect"},
    {"expect-cont 1 host", "expect-count"},
};

INSTANTIATE_TEST_SUITE_P(Lines, Suggestion, ::testing::ValuesIn(kMisspelt));

// Help looks the name up through describe and not the parser, so its error is checked separately.
TEST(Suggestion, HelpForAMisspeltCommandSuggestsToo) {
  zelksim::CommandRegistry registry;
  zelksim::registerAllCommands(registry);
  try {
    registry.describe("settigns");
    ADD_FAILURE() << "no usage error";
  } catch (const zelksim::UsageError& e) {
    EXPECT_NE(std::string(e.what()).find("; did you mean \"settings\"?"), std::string::npos) << e.what();
  }
}

}  // namespace
