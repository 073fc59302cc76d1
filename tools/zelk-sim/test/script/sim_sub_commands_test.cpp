// A command's table of sub-commands: the word at its place picks the one
// prepared, another word fails with the table's words, and the synopsis and
// help are the table's, a help shared by the entries before it.

#include "sim_sub_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sim_usage_error.h"

namespace {

using zelksim::Action;
using zelksim::CommandLine;
using zelksim::SimContext;
using zelksim::SubCommands;

// A sub-command that notes its verb in PREPARED.
zelksim::SubCommand noting(const std::string& verb, const std::string& help, std::string& prepared) {
  // The verb is noted when the table prepares the command, not when the returned action runs, so
  // the tests need no SimContext. The lambda copies verb but refers to prepared, so that string
  // must outlive the table.
  return {verb, "tool " + verb + " ARG", help, [verb, &prepared](const CommandLine&) {
            prepared = verb;
            return Action([](SimContext&) {});
          }};
}

// An empty result means that prepare threw no UsageError; an exception of another type passes
// through to the test.
std::string failureOf(const SubCommands& table, const std::string& line) {
  try {
    table.prepare(CommandLine(line));
  } catch (const zelksim::UsageError& e) {
    return e.what();
  }
  return "";
}

TEST(SubCommandTable, TheWordPicksTheSubCommandPrepared) {
  std::string prepared;
  const SubCommands table({noting("item", "", prepared), noting("answer", "says.", prepared)});
  table.prepare(CommandLine("tool answer 1"));
  EXPECT_EQ(prepared, "answer");
  table.prepare(CommandLine("tool item"));
  EXPECT_EQ(prepared, "item");
}

TEST(SubCommandTable, TheWordMayFollowOtherArguments) {
  std::string prepared;
  // The 1 is the number of arguments before the word: in "tool A get" the word is get, while in
  // "tool get A" that place holds A, which the message then names.
  const SubCommands table({noting("get", "gets.", prepared)}, 1);
  table.prepare(CommandLine("tool A get"));
  EXPECT_EQ(prepared, "get");
  EXPECT_EQ(failureOf(table, "tool get A"), "tool: get expected, got A");
}

TEST(SubCommandTable, AnotherWordFailsWithEveryWordOfTheTable) {
  std::string prepared;
  const SubCommands table(
      {noting("get", "gets.", prepared), noting("set", "sets.", prepared), noting("possible", "asks.", prepared)});
  EXPECT_EQ(table.verbs(), "get, set or possible");
  EXPECT_EQ(failureOf(table, "tool sideways"), "tool: get, set or possible expected, got sideways");
  // With no word at all, only the fact of a usage error is checked, not its text.
  EXPECT_NE(failureOf(table, "tool"), "");
  // No failed lookup may run a preparation, so the string is still empty.
  EXPECT_EQ(prepared, "");
}

TEST(SubCommandTable, SynopsisAndHelpAreTheTablesInItsOrder) {
  std::string prepared;
  // An entry with empty help shares the help of the next one that has some, so item and itemlist
  // get one heading. The line break inside that help comes out followed by a two-space indent.
  const SubCommands table({noting("item", "", prepared), noting("itemlist", "set one\nof them.", prepared),
                           noting("fail", "fails.", prepared)});
  EXPECT_EQ(table.synopsis(), "tool item ARG\ntool itemlist ARG\ntool fail ARG");
  EXPECT_EQ(table.help("A tool."), "A tool.\nitem, itemlist: set one\n  of them.\nfail: fails.");

  const zelksim::Command command = zelksim::commandOf("tool", "A tool.", table);
  EXPECT_EQ(command.synopsis, table.synopsis());
  EXPECT_EQ(command.help, table.help("A tool."));
  // The command points at this very table, not at a copy, so the table has to live as long as the
  // command is used.
  EXPECT_EQ(command.subCommands, &table);
  command.prepare(CommandLine("tool fail"));
  EXPECT_EQ(prepared, "fail");
}

TEST(SubCommandTable, EveryEntryNeedsAVerbAndAPreparationAndTheLastAHelp) {
  std::string prepared;
  // Each of these tables breaks one rule: a last entry without help, which has no later entry to
  // share one with, then an empty verb, a null preparation and a table without entries.
  EXPECT_THROW(SubCommands({noting("item", "", prepared)}), std::logic_error);
  EXPECT_THROW(SubCommands({noting("", "help.", prepared)}), std::logic_error);
  EXPECT_THROW(SubCommands({{"item", "tool item", "help.", nullptr}}), std::logic_error);
  EXPECT_THROW(SubCommands({}), std::logic_error);
}

}  // namespace
