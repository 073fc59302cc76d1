/*
 * Feeds argument lists to the option parser and checks the fields it fills in, or that it throws a
 * usage error. A helper puts the program's name in front, so the tests list only what a user would
 * type. The cases cover defaults, both ways of giving a value, the split between options and
 * scenarios, and options that need or exclude one another. The usage text is checked as well,
 * against the prompt's own list of commands.
 */
#include "sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_prompt_commands.h"
#include "sim_usage_error.h"

namespace {

using zelksim::Options;

// Takes the list by value because it inserts the program's name, which Options::parse expects as
// the first element.
Options parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "zelk-sim");
  return Options::parse(arguments);
}

TEST(Options, DefaultsRunTheDemoQuietlyWithContracts) {
  const Options options = parse({});
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.version);
  EXPECT_FALSE(options.interactive);
  EXPECT_EQ(options.traceLevel, 0);
  EXPECT_TRUE(options.contracts);
  EXPECT_EQ(options.format, zelksim::Transcript::Format::Text);
  EXPECT_EQ(options.modulePath, "");
  EXPECT_TRUE(options.scenarios.empty());
}

TEST(Options, ReadsEveryOptionAndTheScenariosInOrder) {
  // Options and scenarios may be mixed. A single dash counts as a scenario, and the double dash is
  // dropped but makes --c.zsc a scenario although it looks like an option.
  const Options options = parse({"a.zsc", "-i", "--trace", "3", "--no-contracts", "--format", "jsonl", "-", "--module",
                                 "/x/libzelk.so", "b.zsc", "--", "--c.zsc"});
  EXPECT_TRUE(options.interactive);
  EXPECT_EQ(options.traceLevel, 3);
  EXPECT_FALSE(options.contracts);
  EXPECT_EQ(options.format, zelksim::Transcript::Format::Jsonl);
  EXPECT_EQ(options.modulePath, "/x/libzelk.so");
  EXPECT_EQ(options.scenarios, (std::vector<std::string>{"a.zsc", "-", "b.zsc", "--c.zsc"}));
}

TEST(Options, TakesValuesAfterAnEqualsSign) {
  const Options options = parse({"--trace=2", "--format=text", "--module=m.so", "--interactive"});
  EXPECT_EQ(options.traceLevel, 2);
  EXPECT_EQ(options.format, zelksim::Transcript::Format::Text);
  EXPECT_EQ(options.modulePath, "m.so");
  EXPECT_TRUE(options.interactive);
}

TEST(Options, QuietAndVerboseInShortAndLongForms) {
  EXPECT_FALSE(parse({}).quiet);
  EXPECT_FALSE(parse({}).verbose);
  EXPECT_TRUE(parse({"-q"}).quiet);
  EXPECT_TRUE(parse({"--quiet"}).quiet);
  EXPECT_TRUE(parse({"-v"}).verbose);
  EXPECT_TRUE(parse({"--verbose"}).verbose);
}

TEST(Options, TheLastOfARepeatedOptionCounts) {
  // The two ways of writing an option count as the same one, so --trace=2 replaces the earlier
  // --trace 1.
  EXPECT_EQ(parse({"--trace", "1", "--trace=2"}).traceLevel, 2);
  EXPECT_EQ(parse({"--module", "a.so", "--module", "b.so"}).modulePath, "b.so");
}

TEST(Options, AbsolutePathsAreScenariosOnEverySystem) {
  // A leading slash never marks an option here: /i is a path, not another way to write -i.
  EXPECT_EQ(parse({"/s/a.zsc", "/i"}).scenarios, (std::vector<std::string>{"/s/a.zsc", "/i"}));
}

TEST(Options, AfterTheEndOfOptionsEverythingIsAScenario) {
  // Only the first double dash ends the options; the second is already a scenario.
  EXPECT_EQ(parse({"--", "--", "-i", "-"}).scenarios, (std::vector<std::string>{"--", "-i", "-"}));
  EXPECT_FALSE(parse({"--", "-i"}).interactive);
}

TEST(Options, CheckOnlyWithoutThePrompt) {
  EXPECT_FALSE(parse({}).check);
  const Options options = parse({"--check", "a.zsc", "b.zsc"});
  EXPECT_TRUE(options.check);
  EXPECT_EQ(options.scenarios, (std::vector<std::string>{"a.zsc", "b.zsc"}));
  EXPECT_THROW(parse({"--check", "-i"}), zelksim::UsageError);
}

TEST(Options, CountsFormatForLoadRuns) {
  EXPECT_EQ(parse({"--format", "counts"}).format, zelksim::Transcript::Format::Counts);
}

TEST(Options, MermaidFormatAndBlessing) {
  EXPECT_EQ(parse({"--format", "mermaid"}).format, zelksim::Transcript::Format::Mermaid);
  EXPECT_FALSE(parse({"a.zsc"}).bless);
  // The option takes no value of its own: a.zsc after it is the first scenario to bless, and
  // --bless=a.zsc is rejected further below.
  const Options blessing = parse({"--bless", "a.zsc", "b.zsc"});
  EXPECT_TRUE(blessing.bless);
  EXPECT_EQ(blessing.scenarios, (std::vector<std::string>{"a.zsc", "b.zsc"}));
}

TEST(Options, AFaultSweepRunsItsOneFile) {
  // The file is the option's value, yet it also becomes the one scenario, so nothing else may name
  // a file.
  const Options sweep = parse({"--sweep-faults", "a.zsc", "--sweep-only", "engine", "--sweep-limit", "3"});
  EXPECT_EQ(sweep.sweepFile, "a.zsc");
  EXPECT_EQ(sweep.scenarios, (std::vector<std::string>{"a.zsc"}));
  EXPECT_EQ(sweep.sweepOnly, "engine");
  EXPECT_EQ(sweep.sweepLimit, 3);
  // Without --sweep-limit the limit is 10.
  EXPECT_EQ(parse({"--sweep-faults=a.zsc"}).sweepLimit, 10);
  // A run of the sweep: its child arguments, then the sweep's own.
  const Options child = parse({"--child-scenario", "0", "--child-result", "r.json", "--child-tally", "t.json",
                               "--fail-at", "tovi.tray.Connect#2", "--sweep-faults", "a.zsc"});
  EXPECT_EQ(child.scenarios, (std::vector<std::string>{"a.zsc"}));
  EXPECT_EQ(child.childTally, "t.json");
  // The text is split at the number sign; the dots stay part of the name.
  EXPECT_EQ(child.failAtName, "tovi.tray.Connect");
  EXPECT_EQ(child.failAtOccurrence, 2);
}

TEST(Options, FailAtNamesACallAndItsNumber) {
  const Options options = parse({"--fail-at", "engine.getEiItem#12", "a.zsc"});
  EXPECT_EQ(options.failAtName, "engine.getEiItem");
  EXPECT_EQ(options.failAtOccurrence, 12);
  // Occurrences count from 1, so 0 can mean that no call was named; the rejected lists include
  // engine.read#0 for the same reason.
  EXPECT_EQ(parse({"a.zsc"}).failAtOccurrence, 0);
}

TEST(Options, ExploringNamesItsRunsStrategyDepthAndSeed) {
  const Options defaults = parse({"--explore", "5", "a.zsc", "b.zsc"});
  EXPECT_EQ(defaults.explore, 5);
  EXPECT_EQ(defaults.strategy, "pct");
  EXPECT_EQ(defaults.depth, 3);
  // A separate flag tells a missing seed from a given one, whatever its value.
  EXPECT_FALSE(defaults.seedGiven);
  const Options options = parse({"--explore=9", "--strategy", "random", "--depth", "2", "--seed", "42", "a.zsc"});
  EXPECT_EQ(options.strategy, "random");
  EXPECT_EQ(options.depth, 2);
  EXPECT_EQ(options.seed, 42u);
  EXPECT_TRUE(options.seedGiven);
  // The schedule is kept as the text that was typed.
  EXPECT_EQ(parse({"--schedule", "3:1,7:2", "a.zsc"}).schedule, "3:1,7:2");
}

TEST(Options, HelpAndVersion) {
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_NE(Options::usage().find("--format text|jsonl"), std::string::npos);
  // Searching backwards from position 0 can match only there, so this checks that the text starts
  // with the usage line.
  EXPECT_EQ(Options::usage().rfind("Usage: zelk-sim", 0), 0U);
}

TEST(Options, UsageNamesEveryFormOfThePromptsOwnCommands) {
  const std::string usage = Options::usage();
  for (const zelksim::Command& command : zelksim::PromptCommands::all()) {
    // A synopsis can hold several forms, one to a line. The added line end closes the last one
    // too, so the loop can cut off a form at each pass: "a" and "b" on two lines are looked up one
    // after the other until the text is empty.
    std::string forms = command.synopsis + "\n";
    for (size_t end; (end = forms.find('\n')) != std::string::npos; forms.erase(0, end + 1)) {
      // The quotes belong to the search, so a form that is only part of a longer one in the usage
      // text does not count as named.
      const std::string form = "\"" + forms.substr(0, end) + "\"";
      EXPECT_NE(usage.find(form), std::string::npos) << form << " not in\n" << usage;
    }
  }
}

TEST(Options, ServesThePanelAfterTheFilesInOneProcess) {
  const Options options = parse({"--serve", "8765", "a.zsc", "b.zsc"});
  // Asserted because the lines below dereference it.
  ASSERT_TRUE(options.serve);
  // A port without an address is served on the loopback address.
  EXPECT_EQ(options.serve->authority(options.serve->port()), "127.0.0.1:8765");
  // A served session takes commands although the prompt is off, so code that asks whether commands
  // can come must not look at interactive alone.
  EXPECT_TRUE(options.takesCommands());
  EXPECT_FALSE(options.interactive);
  EXPECT_TRUE(parse({"--serve", "0.0.0.0:8765", "--serve-anywhere"}).serveAnywhere);
}

TEST(Options, ServesOnAnAddressOthersReachOnlyWhenTold) {
  // All addresses, one address on a local network, and all addresses in IPv6 form, whose brackets
  // keep its colons apart from the port's.
  for (const char* address : {"0.0.0.0:8765", "192.168.1.5:80", "[::]:8765"}) {
    // Caught by hand because the message is checked too: it must name the risk and the option that
    // permits it. FAIL is reached only if the parser accepted the address, and it ends the test at
    // once.
    try {
      parse({"--serve", address});
      FAIL() << address;
    } catch (const zelksim::UsageError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("runs simulator commands"), std::string::npos) << message;
      EXPECT_NE(message.find("add --serve-anywhere"), std::string::npos) << message;
    }
  }
}

TEST(Options, RejectsWhatItCannotUse) {
  // The lists fail for different reasons. Some hold an unknown option, or a value that is missing,
  // empty, malformed or out of range, such as a depth of 0. Others are well formed but lack what
  // they depend on, such as --sweep-limit without a sweep or --explore without a file. The rest
  // combine modes that exclude each other, such as blessing with --check, or name two files where
  // one is allowed.
  const std::vector<std::vector<std::string>> bad = {
      {"--sideways"},
      {"-x"},
      {"--trace"},
      {"--trace", "-1"},
      {"--trace", "two"},
      {"--trace="},
      {"--format", "xml"},
      {"--format"},
      {"--module"},
      {"--module="},
      {"-qx"},
      {"--quiet=x"},
      {"--bless"},
      {"--bless", "a.zsc", "-"},
      {"--bless", "-i", "a.zsc"},
      {"--bless", "--check", "a.zsc"},
      {"--bless", "--format", "counts", "a.zsc"},
      {"--bless=a.zsc"},
      {"--sweep-faults"},
      {"--sweep-faults", "a.zsc", "b.zsc"},
      {"--sweep-faults", "a.zsc", "-i"},
      {"--sweep-faults", "a.zsc", "--bless"},
      {"--sweep-faults", "a.zsc", "--fail-at", "engine.read#1"},
      {"--sweep-only", "engine", "a.zsc"},
      {"--sweep-limit", "2", "a.zsc"},
      {"--sweep-faults", "a.zsc", "--sweep-limit", "0"},
      {"--fail-at", "engine.read#1"},
      {"--fail-at", "engine.read#1", "a.zsc", "b.zsc"},
      {"--fail-at", "engine.read", "a.zsc"},
      {"--fail-at", "engine.read#0", "a.zsc"},
      {"--fail-at", "engine.read#x", "a.zsc"},
      {"--fail-at", "read#1", "a.zsc"},
      {"--fail-at", "#1", "a.zsc"},
      {"--serve"},
      {"--serve", "x"},
      {"--serve", "8765", "--check"},
      {"--serve", "8765", "--bless", "a.zsc"},
      {"--serve", "8765", "--format", "counts"},
      {"--serve-anywhere"},
      {"--serve", "8765", "--fail-at", "engine.read#1", "a.zsc"},
      {"--explore", "0", "a.zsc"},
      {"--explore", "5"},
      {"--explore", "5", "-i", "a.zsc"},
      {"--explore", "5", "--bless", "a.zsc"},
      {"--strategy", "chess", "a.zsc"},
      {"--depth", "0", "a.zsc"},
      {"--seed", "x", "a.zsc"},
      {"--schedule", "1:2"},
      {"--schedule", "1:2", "a.zsc", "b.zsc"},
      {"--schedule", "1:2", "--explore", "3", "a.zsc"},
      {"--schedule=", "a.zsc"},
  };
  for (const auto& arguments : bad) {
    // A failure prints just the first argument, which several lists share, so finding the list
    // that was accepted may take a closer look.
    EXPECT_THROW(parse(arguments), zelksim::UsageError) << arguments.front();
  }
}

}  // namespace
