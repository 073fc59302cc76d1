/*
 * Checks which words completion offers for a partly typed line, asked of the registry with all
 * commands. The parameterised cases compare the whole list, order included, so a new word that
 * shares a tested prefix changes an expected list. The test for lines ending in a blank only looks
 * for some words, so additions there leave it passing.
 */
#include "sim_completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim_commands.h"

namespace {

using Words = std::vector<std::string>;

Words completions(const std::string& line) { return zelksim::completionsOf(zelksim::allCommands(), line); }

bool has(const Words& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

struct Completing {
  const char* line;
  Words expected;
};

class Completion : public ::testing::TestWithParam<Completing> {};

TEST_P(Completion, OffersTheWordsThatFitWhereTheCursorIs) {
  EXPECT_EQ(completions(GetParam().line), GetParam().expected);
}

// The trailing blank matters: "host up " asks for a further word and gets none, while "help cli"
// still completes its last word. An unknown word such as "zzz" gives an empty list, not an error.
INSTANTIATE_TEST_SUITE_P(
    Lines, Completion,
    ::testing::Values(Completing{"hos", {"host"}},
                      Completing{"expect-no", {"expect-not", "expect-not-after", "expect-nothing-else"}},
                      Completing{"qu", {"quit"}}, Completing{"client A ge", {"get"}},
                      Completing{"client A get print", {"printer", "printererror"}},
                      Completing{"client A call printer getC", {"getCleaningServer", "getConsumableServer"}},
                      Completing{"engine event printEngine", {"printEngineStateChanged"}},
                      Completing{"tovi tray fail Con", {"Connect"}}, Completing{"help cli", {"client"}},
                      Completing{"host up ", {}}, Completing{"zzz", {}}));

TEST(Completion, AfterABlankOffersEveryWordOfThatPlace) {
  const Words commands = completions("");
  EXPECT_TRUE(has(commands, "host") && has(commands, "help") && has(commands, "expect"));
  const Words roles = completions("client A call ");
  EXPECT_TRUE(has(roles, "printer") && has(roles, "session") && has(roles, "settings"));
  EXPECT_TRUE(has(completions("gate hold "), "module"));
}

}  // namespace
