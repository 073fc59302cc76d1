// help COMMAND WORD ...: every operation a family takes, with its arguments
// and an example line, from the tables the commands and the stand-ins are
// made of; the user documentation has the same tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configconnector/control.h"
#include "registry/stand_ins.h"
#include "sim_commands.h"
#include "sim_scenario_language_text.h"
#include "sim_server_roles.h"
#include "sim_stand_in_control.h"
#include "sim_usage_error.h"
#include "simcore/signature.h"
#include "tovi/control.h"
#include "wolt/control.h"

namespace {

using simcore::Signature;

const zelksim::CommandRegistry& registry() { return zelksim::allCommands(); }

// One family: the help words that ask for it, the prefix of its example
// lines and its operations.
struct Family {
  std::string help;  // "engine event"
  std::string prefix;
  std::vector<Signature> signatures;
};

// How `WORDS fail OPERATION "refused"` is written for each operation of the
// failure switch WORDS.
std::vector<Signature> failureSignatures(const std::string& words) {
  std::vector<Signature> signatures;
  for (const std::string& operation : zelksim::failureOperations(words)) {
    signatures.push_back({operation, {"\"MESSAGE\""}, {"\"refused\""}});
  }
  return signatures;
}

bool isToviSwitch(const std::string& words) { return words.rfind("tovi ", 0) == 0; }

std::vector<Family> families() {
  std::vector<Family> all = {{"engine event", "engine event ", configsim::eventSignatures()},
                             {"engine answer", "engine answer ", configsim::answerSignatures()},
                             {"cross event", "cross event ", woltsim::eventSignatures()}};
  // The Tovi libraries' switches are shown as help tovi LIBRARY below.
  for (const std::string& words : registry::failureSwitchWords()) {
    if (!isToviSwitch(words)) all.push_back({words + " fail", words + " fail ", failureSignatures(words)});
  }
  for (const std::string& role : zelksim::callRoles()) {
    all.push_back({"client " + role, "client A call " + role + ' ', zelksim::callSignatures(role)});
  }
  for (const std::string& library : tovisim::libraries()) {
    all.push_back({"tovi " + library, "tovi " + library + " fail ", failureSignatures("tovi " + library)});
  }
  return all;
}

// The usage error of preparing LINE, or "" when the simulator accepts it.
std::string prepareError(const std::string& line) {
  const zelksim::CommandLine command(line);
  try {
    registry().get(command.name()).prepare(command);
  } catch (const zelksim::UsageError& e) {
    return e.what();
  }
  return "";
}

TEST(OperationReference, ListsEveryOperationOfAFamilyWithAnExampleTheSimulatorAccepts) {
  for (const Family& family : families()) {
    const std::string shown = registry().describe(family.help);
    for (const Signature& signature : family.signatures) {
      EXPECT_NE(shown.find("\n  " + signature.synopsis() + "\n    " + family.prefix + signature.example() + '\n'),
                std::string::npos)
          << family.help << ": " << signature.name << " not in\n"
          << shown;
      EXPECT_EQ(prepareError(family.prefix + signature.example()), "") << family.prefix + signature.example();
    }
  }
}

// The engine's events name every config client operation, with its
// arguments (the issue's own example).
TEST(OperationReference, HelpEngineEventListsEveryConfigClientOperation) {
  const std::string shown = registry().describe("engine event");
  ASSERT_EQ(configsim::eventSignatures().size(), configsim::eventOperations().size());
  for (const std::string& operation : configsim::eventOperations()) {
    EXPECT_NE(shown.find("\n  " + operation), std::string::npos) << operation;
  }
  EXPECT_NE(shown.find("  printEngineStateChanged {state=INT,warmUpTime=INT}\n"
                       "    engine event printEngineStateChanged {state=0,warmUpTime=0}\n"),
            std::string::npos)
      << shown;
}

// A stand-in's failure switch is listed by help WORDS fail, whichever
// stand-in has it.
TEST(OperationReference, EveryFailureSwitchListsItsOperations) {
  const std::vector<std::string> switches = registry::failureSwitchWords();
  ASSERT_FALSE(switches.empty());
  for (const std::string& words : switches) {
    const std::string shown = registry().describe(words + " fail");
    for (const std::string& operation : zelksim::failureOperations(words)) {
      EXPECT_NE(shown.find("\n    " + words + " fail " + operation + " \"refused\"\n"), std::string::npos)
          << words << ": " << operation << " not in\n"
          << shown;
    }
  }
}

// An answer's value is the line's last word, after the query's arguments.
TEST(OperationReference, HelpEngineAnswerEndsEachQueryWithItsAnswer) {
  const std::string shown = registry().describe("engine answer");
  EXPECT_NE(shown.find("  getBillingCounter INT INT\n    engine answer getBillingCounter 0 0\n"), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("\n  setAutoBackup"), std::string::npos) << "a write has no answer:\n" << shown;
}

TEST(OperationReference, WordsWithoutAReferenceAreAUsageError) {
  for (const char* words : {"engine item", "engine fail now", "cross printer present", "power second",
                            "client sideways", "tovi nowhere", "trace 1"}) {
    EXPECT_THROW(registry().describe(words), zelksim::UsageError) << words;
  }
}

// A table row per operation: its shapes and its example, as help shows them.
TEST(OperationReference, TheGuideHasTheSameTables) {
  const std::string doc = zelksim::scenarioLanguageText();
  for (const Family& family : families()) {
    EXPECT_NE(doc.find("`help " + family.help + "`"), std::string::npos) << family.help;
    for (const Signature& signature : family.signatures) {
      const std::string row = "| `" + signature.synopsis() + "` | `" + family.prefix + signature.example() + "` |";
      EXPECT_NE(doc.find(row), std::string::npos) << "not in the guide: " << row;
    }
  }
}

}  // namespace
