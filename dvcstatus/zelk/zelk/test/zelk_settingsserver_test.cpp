// The settings server: keys read and written in the order given, repository
// keys passed through the data repository untouched, table keys through the
// fenrow registry with their value texts converted by type; contract failures
// for unknown protocols and keys; engine calls of all threads serialised by
// the registry's mutex, which every failure lets go.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pelltest/contract_checking.h"
#include "pelltest/report_matchers.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"
#include "zelk_settings_test_support.h"
#include "zelk_status_test_support.h"

namespace {

using pelltest::InFunction;
using pelltest::IsFatal;
using pelltest::IsTrace;
using ::testing::_;
using ::testing::AllOf;

using settingstest::answer;
using settingstest::item;
using settingstest::quoted;

// These keys and record prefixes stand for the different ways a table key reaches the engine. The
// plain integer key is also the valid neighbour that several tests put beside a failing key.
const std::string kInteger = "method:/cei./printer/ccdService#ccd_duplex_as_simplex_data";
// The write prefixes end in a blank so that a test appends the engine's value: kIntegerWrite + "5"
// is the whole record line of writing 5.
const std::string kIntegerWrite = "engine setEiItem \"/printer/ccdService\" \"ccd_duplex_as_simplex_data\" ";
const std::string kIntegerRead = "engine getEiItem \"/printer/ccdService\" \"ccd_duplex_as_simplex_data\" -> ";
// A boolean key takes the texts 1 and 0, but its engine setter records true and false, so "1" is
// expected as kBooleanWrite + "true".
const std::string kBoolean = "method:/printer.stackerstaplerRT#highVolumeModeEnabledIfPossible";
const std::string kBooleanWrite = "engine setHighVolumeModeEnabledIfPossible ";
const std::string kText = "setting:/system/configuration/sheetheightmeasurementsystem";
// The reverse of the boolean key: the texts are the words true and false, and the engine item
// receives 1 or 0.
const std::string kTextWrite =
    "engine setEiItem \"/printer/machineConfiguration/lumbraSystemType1\" \"SHMSBeltPresent\" ";
// Converted like an integer, without a check against the named levels: "7" goes to the engine as
// 7.
const std::string kLevel = "method:/cleaning#Level";
// The number in the text is looked up and replaced before it is written: "4" reaches the engine as
// 1 and "1" as 0.
const std::string kMapped = "setting:/system/configuration/engineconditioning";
const std::string kMappedWrite =
    "engine setEiItem \"/printer/machineConfiguration\" \"EngineConditioningConfiguration\" ";
// Held by the getter table but not by the setter table, so reading works while writing fails as
// "key not found". The read passes 9 as the engine's counter argument.
const std::string kCounter = "method:/printer.billingcounter#TOTAL";
// One key for two engine items: a write sets stacker 1 and then stacker 2, while a read asks
// stacker 1 alone.
const std::string kStackers = "method:/cei./printer/paperOutput/stackerXJ6#fillingMode";

// The record line of the protocol question that comes before each item: repoKeyType("rem:/a",
// "rem") gives repo keyType "rem:/a" -> "rem". Tests use it to see how far a list was worked
// through.
std::string repoKeyType(const std::string& key, const std::string& protocol) {
  return "repo keyType " + quoted(key) + " -> " + quoted(protocol);
}

class SettingsServerTest : public settingstest::SettingsFixture {};

// ---- life cycle ---------------------------------------------------------------

// The handlers hold copies of the config server pointer: its use count shows
// when the registry and the server let them go.
TEST(SettingsServerLifecycle, InitializeRegistersTheTableAndShutdownEmptiesIt) {
  // The resets are done by hand because the fixture is not used here: its own initialised server
  // would already have filled the registry before the counts are taken.
  configsim::reset();
  sornsim::reset();
  fenrow::clear();
  // Use counts are compared with this baseline, so other owners of the pointer do not disturb the
  // result.
  const long before = configconnector::Connector::getConfigServer().use_count();
  auto server =
      std::shared_ptr<zelk::SettingsServer>(new zelk::SettingsServer(IObjectFactory::GetObjectFactory()->create()));
  // Construction takes one copy of the config server pointer but registers nothing; the table
  // appears with initialize().
  EXPECT_TRUE(fenrow::readableKeys().empty());
  EXPECT_EQ(configconnector::Connector::getConfigServer().use_count(), before + 1);

  server->initialize();
  // The sizes pin the whole table, so adding or removing a key means changing them. With 75
  // readable and 60 writable keys, at least 15 can be read but not written.
  EXPECT_EQ(fenrow::readableKeys().size(), 75u);
  EXPECT_EQ(fenrow::writableKeys().size(), 60u);
  // One copy is the server's own since construction; the two others came with initialize().
  EXPECT_EQ(configconnector::Connector::getConfigServer().use_count(), before + 3);

  server->shutdown();
  EXPECT_TRUE(fenrow::readableKeys().empty());
  EXPECT_TRUE(fenrow::writableKeys().empty());
  pell::Capture capture(0);
  try {
    // The protocol is still accepted after shutdown, so the failure comes from the lookup in the
    // emptied getter table, as the condition in the message shows.
    server->getSetting({kLevel});
    ADD_FAILURE() << "a key was read after shutdown";
  } catch (const ContractViolation& e) {
    EXPECT_EQ(std::string(e.what()), "key not found: " + kLevel + ": [it != getterMapping.end()]");
  }

  server.reset();
  // Back at the baseline: a handler left in the registry with its copy of the pointer would keep
  // the count higher.
  EXPECT_EQ(configconnector::Connector::getConfigServer().use_count(), before);
}

// An active object that only counts how often it is used: posted to, asked
// for its thread or locked.
class UseCountingActiveObject : public IActiveObject {
public:
  void postAction(const std::shared_ptr<IAction>& /*action*/) override { ++uses; }
  void postFunction(const std::function<void()>& /*function*/) override { ++uses; }
  // Counted although it changes nothing: even asking for the thread would mean that the server
  // depends on the active object.
  bool onThread() const override {
    ++uses;
    return false;
  }

  // Mutable because onThread() is const, and atomic so that a use from another thread would be
  // counted correctly too.
  mutable std::atomic<int> uses{0};

protected:
  void lock() override { ++uses; }
  // Not counted, since the matching lock() has already been.
  void unlock() override {}
};

// The server holds the central server's active object but neither posts to
// it nor takes its lock, whichever kind of key it serves.
TEST(SettingsServerLifecycle, LeavesTheActiveObjectAlone) {
  configsim::reset();
  sornsim::reset();
  fenrow::clear();
  pell::Capture capture(0);
  const auto activeObject = std::make_shared<UseCountingActiveObject>();
  auto server = std::shared_ptr<zelk::SettingsServer>(new zelk::SettingsServer(activeObject));
  server->initialize();
  sornsim::store("rem:/a", "alpha");

  // One key from the repository and one for each kind of table conversion, so that no path is left
  // out. The write below takes the stackers in place of the counter, which has no setter.
  server->getSetting({"rem:/a", kInteger, kBoolean, kText, kLevel, kMapped, kCounter});
  server->setSetting({item("rem:/a", "b"), item(kInteger, "1"), item(kBoolean, "1"), item(kText, "true"),
                      item(kLevel, "1"), item(kMapped, "4"), item(kStackers, "2")});
  server->getPossibleValues(kInteger);
  server->shutdown();
  server.reset();

  EXPECT_EQ(activeObject->uses.load(), 0);
  // Only the test's own pointer is left, so the destroyed server has released its share as well.
  EXPECT_EQ(activeObject.use_count(), 1);
  // No fixture destructor runs for this test, so the simulations are reset here for the tests that
  // follow.
  configsim::reset();
  sornsim::reset();
}

TEST_F(SettingsServerTest, PossibleValuesAreNotImplemented) {
  pell::Capture capture(3);
  const tovi::PossibleValues values = mServer->getPossibleValues(kInteger);

  // The result carries no default value for a key that is in the table; the trace line is the only
  // other effect.
  EXPECT_EQ(values.getDefaultValue(), "");
  const auto traces = capture.traces();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_THAT(traces[0], AllOf(IsTrace(2, "NOT YET IMPLEMENTED"), InFunction("SettingsServer::getPossibleValues")));
  // Not even the repository is asked for the key's protocol.
  EXPECT_TRUE(mRecords.lines().empty());
}

// ---- reading and writing lists ---------------------------------------------------

TEST_F(SettingsServerTest, EmptyListsCallNothing) {
  EXPECT_TRUE(mServer->getSetting({}).empty());
  mServer->setSetting({});
  EXPECT_TRUE(mRecords.lines().empty());
}

TEST_F(SettingsServerTest, ReadsEveryKeyInOrderWithTheKeyAsGiven) {
  sornsim::store("rem:/a", "alpha");
  // The outer blanks are there to be kept: a repository value comes back as stored, without the
  // conversion that table values go through.
  sornsim::store("rem:/b", " two words ");
  // The answer is bound to the argument 9, so the value 4711 shows that the counter was asked for
  // with that argument.
  answer("getBillingCounter", {"9"}, "4711");

  const auto items = mServer->getSetting({"rem:/a", kCounter, "rem:/b", kCounter});

  ASSERT_EQ(items.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> expected = {{"rem:/a", "alpha"},
                                                                     {kCounter, "4711"},
                                                                     {"rem:/b", " two words "},
                                                                     {kCounter, "4711"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(items[i].getKey(), expected[i].first);
    EXPECT_EQ(items[i].getValue(), expected[i].second);
  }
  // A repeated key is read again: one engine call per item.
  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{
                                  repoKeyType("rem:/a", "rem"),
                                  "repo read \"rem:/a\" -> \"alpha\"",
                                  repoKeyType(kCounter, "method"),
                                  "engine getBillingCounter 9 -> 4711",
                                  repoKeyType("rem:/b", "rem"),
                                  "repo read \"rem:/b\" -> \" two words \"",
                                  repoKeyType(kCounter, "method"),
                                  "engine getBillingCounter 9 -> 4711",
                              }));
}

TEST_F(SettingsServerTest, WritesEveryItemInOrder) {
  // The blanks around "x y" must reach the repository, while the table texts are converted on the
  // way. The repeated repository key must be written twice: the items are not merged down to the
  // last value.
  mServer->setSetting({item("rem:/a", " x y "), item(kInteger, "5"), item(kBoolean, "0"), item("rem:/a", "z")});

  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{
                                  repoKeyType("rem:/a", "rem"),
                                  "repo write \"rem:/a\" \" x y \"",
                                  repoKeyType(kInteger, "method"),
                                  kIntegerWrite + "5",
                                  repoKeyType(kBoolean, "method"),
                                  kBooleanWrite + "false",
                                  repoKeyType("rem:/a", "rem"),
                                  "repo write \"rem:/a\" \"z\"",
                              }));
}

// The repository's answer decides, even for a text that the table holds.
TEST_F(SettingsServerTest, RepositoryKeysNeverTouchTheTable) {
  // The key's text begins with "method:", but the protocol set here takes precedence over what the
  // repository would derive from it.
  sornsim::setProtocol(kInteger, "rem");
  sornsim::store(kInteger, "stored");

  EXPECT_EQ(read(kInteger), "stored");
  // As a table value this text would be cut down to the integer 5; the whole text coming back
  // shows that no conversion took place.
  write(kInteger, " 5 and more");
  EXPECT_EQ(read(kInteger), " 5 and more");

  EXPECT_TRUE(engineLines().empty());
  EXPECT_TRUE(mRecords.contains("repo write " + quoted(kInteger) + " \" 5 and more\""));
  EXPECT_TRUE(mCapture.diags().empty());
}

TEST_F(SettingsServerTest, ReadingAndWritingWriteNoTraceLine) {
  // A capture of the same level shows the level 2 trace of getPossibleValues in the test above, so
  // an empty list here means that nothing was traced.
  pell::Capture capture(3);
  sornsim::store("rem:/a", "alpha");
  mServer->getSetting({kInteger, kMapped, "rem:/a"});
  mServer->setSetting({item(kInteger, "1"), item(kMapped, "4"), item("rem:/a", "b")});
  EXPECT_TRUE(capture.traces().empty());
}

// ---- contract failures -------------------------------------------------------------

struct ProtocolCase {
  // Also becomes the last part of the test's name, and so must be unique within its table and made
  // of letters and digits.
  const char* name;
  std::string key;
  std::string protocol;  // set in the repository; empty: what it derives from the key
};

// Lets GoogleTest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const ProtocolCase& c) { return out << c.name; }

// The first three keys leave the protocol to the repository. The last two are real table keys with
// a protocol set beside them: "REM" and "setting " with its blank are refused, so protocols are
// compared exactly and being in the table does not help a key.
const ProtocolCase kUnknownProtocols[] = {
    {"Other", "other:/x", ""},
    {"WrongCase", "Method:/printer.billingcounter#TOTAL", ""},
    {"NoProtocol", "noprotocol", ""},
    {"TableKeyWithWrongCaseAnswer", kLevel, "REM"},
    {"TableKeyWithBlankAnswer", kMapped, "setting "},
};

class SettingsUnknownProtocol : public settingstest::SettingsFixture,
                                public ::testing::WithParamInterface<ProtocolCase> {
protected:
  // The base constructor has already reset the repository at this point, so the protocol set here
  // lasts into the test body.
  SettingsUnknownProtocol() {
    if (!GetParam().protocol.empty()) sornsim::setProtocol(GetParam().key, GetParam().protocol);
  }
};

TEST_P(SettingsUnknownProtocol, ReadStopsThereWithAContractFailure) {
  const std::string& key = GetParam().key;
  try {
    // The refused key stands between two valid ones, so the records tell apart what was done
    // before it and what was not reached after it.
    mServer->getSetting({kCounter, key, kBoolean});
    ADD_FAILURE() << "a key of an unknown protocol was read";
  } catch (const ContractViolation& e) {
    EXPECT_EQ(std::string(e.what()), "Unknown protocol: " + key);
  }
  // Besides being thrown, the failure is reported once through the contract channel, under the
  // component's name.
  const auto contracts = mCapture.contracts();
  ASSERT_EQ(contracts.size(), 1u);
  EXPECT_EQ(contracts[0].message, "Unknown protocol: " + key);
  EXPECT_EQ(contracts[0].component, "ZELK");
  // The key before was read; the one after was not reached.
  EXPECT_EQ(engineLines(), std::vector<std::string>{"engine getBillingCounter 9 -> 0"});
  // The protocols are asked for item by item and not for the whole list in advance, so the last
  // key's question never takes place.
  EXPECT_TRUE(mRecords.linesStartingWith("repo keyType " + quoted(kBoolean)).empty());
}

TEST_P(SettingsUnknownProtocol, WriteStopsThereWithAContractFailure) {
  const std::string& key = GetParam().key;
  try {
    mServer->setSetting({item(kInteger, "1"), item(key, "2"), item(kBoolean, "1")});
    ADD_FAILURE() << "a key of an unknown protocol was written";
  } catch (const ContractViolation& e) {
    EXPECT_EQ(std::string(e.what()), "Unknown protocol: " + key);
  }
  // The first item stays written: a list that fails part of the way through is not rolled back.
  EXPECT_EQ(engineLines(), std::vector<std::string>{kIntegerWrite + "1"});
  EXPECT_TRUE(mRecords.linesStartingWith("repo write").empty());
  EXPECT_TRUE(mRecords.linesStartingWith("repo keyType " + quoted(kBoolean)).empty());
}

INSTANTIATE_TEST_SUITE_P(Protocols, SettingsUnknownProtocol, ::testing::ValuesIn(kUnknownProtocols),
                         [](const ::testing::TestParamInfo<ProtocolCase>& p) { return std::string(p.param.name); });

struct KeyCase {
  const char* name;
  std::string key;
  // Such a key skips the reading half of the test, because reading it succeeds; only its write is
  // a contract failure.
  bool readable;  // a read-only key of the table
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

// The table compares the whole key text. A different case, a trailing blank or another accepted
// protocol word in front, as in "setting:/cleaning#Level", each make it a key that the table does
// not hold.
const KeyCase kAbsentKeys[] = {
    {"Unknown", "setting:/system/configuration/unknown", false},
    {"WrongCase", "method:/printer.billingcounter#total", false},
    {"TrailingBlank", kLevel + " ", false},
    {"OtherProtocolWord", "setting:/cleaning#Level", false},
    {"ReadOnlyCounter", kCounter, true},
    {"ReadOnlyCleaningQuery", "method:/cleaning#MoreSheetsToBeDone", true},
};

class SettingsAbsentKey : public settingstest::SettingsFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SettingsAbsentKey, IsAContractFailureThatLetsTheRegistryGo) {
  const std::string& key = GetParam().key;
  if (!GetParam().readable) {
    try {
      read(key);
      ADD_FAILURE() << "an absent key was read";
    } catch (const ContractViolation& e) {
      EXPECT_EQ(std::string(e.what()), "key not found: " + key + ": [it != getterMapping.end()]");
    }
  }
  try {
    // The second item is valid on its own, so the empty engine record below also shows that the
    // list stops at the absent key.
    mServer->setSetting({item(key, "1"), item(kInteger, "1")});
    ADD_FAILURE() << "an absent key was written";
  } catch (const ContractViolation& e) {
    EXPECT_EQ(std::string(e.what()), "key not found: " + key + ": [it != setterMapping.end()]");
  }
  EXPECT_TRUE(engineLines().empty());

  std::string value;
  // The read comes from another thread because a recursive mutex would let this thread in again
  // even if the failure had left it locked. Were it still locked, the join would not return.
  std::thread other([&] { value = mServer->getSetting({kInteger}).at(0).getValue(); });
  other.join();
  // The simulated engine answers 0 for an item that no test has set.
  EXPECT_EQ(value, "0");
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingsAbsentKey, ::testing::ValuesIn(kAbsentKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

// The protocol and key checks are unconditional: they hold while contract
// checking is switched off, with the same messages.
TEST_F(SettingsServerTest, ProtocolAndKeyChecksHoldWithContractCheckingOff) {
  const pelltest::ContractChecking off(false);
  // Each entry pairs a call with its exact message: both directions for an unknown protocol, then
  // one absent getter and one absent setter.
  const std::vector<std::pair<std::function<void()>, std::string>> failures = {
      {[this] { mServer->getSetting({"other:/x"}); }, "Unknown protocol: other:/x"},
      {[this] { mServer->setSetting({item("other:/x", "1")}); }, "Unknown protocol: other:/x"},
      {[this] { mServer->getSetting({"method:/absent"}); },
       "key not found: method:/absent: [it != getterMapping.end()]"},
      {[this] { mServer->setSetting({item(kCounter, "1")}); },
       "key not found: " + kCounter + ": [it != setterMapping.end()]"},
  };

  for (const auto& failure : failures) {
    try {
      failure.first();
      ADD_FAILURE() << "no contract failure: " << failure.second;
    } catch (const ContractViolation& e) {
      EXPECT_EQ(std::string(e.what()), failure.second);
    }
  }
  // One report for each of the four calls, so switching the checking off suppresses neither the
  // exception nor the report.
  EXPECT_EQ(mCapture.contracts().size(), failures.size());
  EXPECT_TRUE(engineLines().empty());
}

// ---- value texts -------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::string key;
  std::string text;
  std::string engineCall;  // empty: nothing reaches the engine
  std::string diagnostic;  // empty: none
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

// Repeats the text as it was given, blanks included: a single blank is reported as [ ].
std::string invalid(const std::string& text, const std::string& key) {
  return "Invalid value [" + text + "] for key [" + key + "]";
}

// Names the word that was looked up and not the raw text: a value of three blanks has no word and
// is reported as [].
std::string notInTable(const std::string& text) {
  return "Setting value [" + text + "] could not be found in mapping table";
}

// Numbers are read from the front: leading blanks are skipped, a sign is accepted, and reading
// stops at the first character that is no decimal digit, so "12abc" gives 12 and "0x10" gives 0.
// No digits, or a number beyond 32 bits signed, is invalid: 2147483647 passes and 2147483648 does
// not. Booleans are read likewise but accept just 0 and 1. Word texts take the first word, in
// exact case. Mapped keys read the number first and then translate it, so "4x" becomes 4 and is
// written as 1.
const TextCase kTextCases[] = {
    {"IntegerPlain", kInteger, "7", kIntegerWrite + "7", ""},
    {"IntegerTrailingLetters", kInteger, "12abc", kIntegerWrite + "12", ""},
    {"IntegerLeadingBlanks", kInteger, "  -5", kIntegerWrite + "-5", ""},
    {"IntegerPlusSign", kInteger, "+8", kIntegerWrite + "8", ""},
    {"IntegerDecimalOnly", kInteger, "0x10", kIntegerWrite + "0", ""},
    {"IntegerLargest", kInteger, "2147483647", kIntegerWrite + "2147483647", ""},
    {"IntegerSmallest", kInteger, "-2147483648", kIntegerWrite + "-2147483648", ""},
    {"IntegerTooLarge", kInteger, "2147483648", "", invalid("2147483648", kInteger)},
    {"IntegerTooSmall", kInteger, "-2147483649", "", invalid("-2147483649", kInteger)},
    {"IntegerNoNumber", kInteger, "abc", "", invalid("abc", kInteger)},
    {"IntegerSignOnly", kInteger, "-", "", invalid("-", kInteger)},
    {"IntegerEmpty", kInteger, "", "", invalid("", kInteger)},
    {"IntegerBlank", kInteger, " ", "", invalid(" ", kInteger)},
    {"BooleanOne", kBoolean, "1", kBooleanWrite + "true", ""},
    {"BooleanZero", kBoolean, "0", kBooleanWrite + "false", ""},
    {"BooleanOneAmongBlanks", kBoolean, " 1 ", kBooleanWrite + "true", ""},
    {"BooleanZeroAfterNewline", kBoolean, "\n0", kBooleanWrite + "false", ""},
    {"BooleanTwo", kBoolean, "2", "", invalid("2", kBoolean)},
    {"BooleanMinusOne", kBoolean, "-1", "", invalid("-1", kBoolean)},
    {"BooleanWord", kBoolean, "true", "", invalid("true", kBoolean)},
    {"BooleanEmpty", kBoolean, "", "", invalid("", kBoolean)},
    {"TextTrue", kText, "true", kTextWrite + "1", ""},
    {"TextFalse", kText, "false", kTextWrite + "0", ""},
    {"TextFirstOfTwoWords", kText, " true false", kTextWrite + "1", ""},
    {"TextFirstWordBeforeTab", kText, "false\ttrue", kTextWrite + "0", ""},
    {"TextOtherCase", kText, "TRUE", "", notInTable("TRUE")},
    {"TextEmpty", kText, "", "", notInTable("")},
    {"TextBlank", kText, "   ", "", notInTable("")},
    {"LevelPlain", kLevel, "2", "engine setCleaningLevel 2", ""},
    {"LevelLeadingBlank", kLevel, " 1", "engine setCleaningLevel 1", ""},
    {"LevelBeyondTheNamedLevels", kLevel, "7", "engine setCleaningLevel 7", ""},
    {"LevelTrailingLetters", kLevel, "0abc", "engine setCleaningLevel 0", ""},
    {"LevelNoNumber", kLevel, "x", "", invalid("x", kLevel)},
    {"LevelEmpty", kLevel, "", "", invalid("", kLevel)},
    {"LevelTooLarge", kLevel, "99999999999", "", invalid("99999999999", kLevel)},
    {"MappedTrailingLetters", kMapped, "4x", kMappedWrite + "1", ""},
    {"MappedLeadingBlank", kMapped, " 1", kMappedWrite + "0", ""},
    {"MappedNoNumber", kMapped, "abc", "", invalid("abc", kMapped)},
};

class SettingsValueText : public settingstest::SettingsFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SettingsValueText, ReachesTheEngineAsItsTypeReadsIt) {
  // A text that cannot be converted does not throw, so the call returns normally in every case and
  // the outcome is read from the records and diagnostics.
  write(GetParam().key, GetParam().text);

  // An empty expectation becomes an empty list, not a list with one empty line; comparing whole
  // lists also catches an extra call.
  const std::vector<std::string> expectedCalls =
      GetParam().engineCall.empty() ? std::vector<std::string>{} : std::vector<std::string>{GetParam().engineCall};
  EXPECT_EQ(engineLines(), expectedCalls);
  const std::vector<std::string> expectedDiags =
      GetParam().diagnostic.empty() ? std::vector<std::string>{} : std::vector<std::string>{GetParam().diagnostic};
  EXPECT_EQ(mCapture.diagTexts(), expectedDiags);
  for (const auto& diag : mCapture.diags()) {
    // Both kinds of message, the invalid value and the one not found in the mapping table, are
    // fatal diagnostics with the same number.
    EXPECT_THAT(diag, IsFatal(11504, _));
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsValueText, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST_F(SettingsServerTest, ItemsAfterAnInvalidTextAreStillWritten) {
  // Unlike an unknown protocol or key, a bad text costs only its own item: of the five here, three
  // are diagnosed and two are written, each group in list order.
  mServer->setSetting(
      {item(kInteger, "abc"), item(kInteger, "5"), item(kBoolean, "yes"), item(kText, "maybe"), item(kBoolean, "1")});

  EXPECT_EQ(engineLines(), (std::vector<std::string>{kIntegerWrite + "5", kBooleanWrite + "true"}));
  EXPECT_EQ(mCapture.diagTexts(),
            (std::vector<std::string>{invalid("abc", kInteger), invalid("yes", kBoolean), notInTable("maybe")}));
}

// ---- failures of the libraries called --------------------------------------------

TEST_F(SettingsServerTest, EngineFailureOnReadingReachesTheCallerAndLetsTheRegistryGo) {
  // Only this engine function fails. The boolean key in the list below does not use it, so its
  // absence from the records shows that the exception ended the list.
  configsim::setFailure("getEiItem", "engine down");
  try {
    mServer->getSetting({kInteger, kBoolean});
    ADD_FAILURE() << "the engine's exception did not reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "engine down");
  }
  EXPECT_EQ(engineLines(),
            std::vector<std::string>{"engine getEiItem \"/printer/ccdService\" \"ccd_duplex_as_simplex_data\" -> throw "
                                     "\"engine down\""});

  std::string value;
  // Reads the boolean key because getEiItem is still set to fail; a thread of its own shows that
  // the mutex was released.
  std::thread other([&] { value = mServer->getSetting({kBoolean}).at(0).getValue(); });
  other.join();
  EXPECT_EQ(value, "0");
}

// The first stacker's write fails: the second stacker and the next item are
// not written.
TEST_F(SettingsServerTest, EngineFailureOnWritingStopsTheWriteAndLetsTheRegistryGo) {
  configsim::setFailure("setEiItem", "engine down");
  // The boolean item would succeed if it were reached, since its engine function is not the
  // failing one.
  EXPECT_THROW(mServer->setSetting({item(kStackers, "3"), item(kBoolean, "1")}), std::runtime_error);
  EXPECT_EQ(engineLines(),
            std::vector<std::string>{"engine setEiItem \"printer/paperOutput/stacker1J6\" \"fillingMode\" 3 -> throw "
                                     "\"engine down\""});

  // Drops the failed call from the records, so that the comparison below sees just the second
  // thread's write.
  mRecords.clear();
  std::thread other([&] { mServer->setSetting({item(kBoolean, "1")}); });
  other.join();
  EXPECT_EQ(engineLines(), std::vector<std::string>{kBooleanWrite + "true"});
}

// The cleaning key's engine call runs under the cleaning server's own lock
// inside the registry's: a failure lets both go.
TEST_F(SettingsServerTest, CleaningFailureReachesTheCallerAndLetsTheLocksGo) {
  configsim::setFailure("getCleaningLevel", "engine down");
  EXPECT_THROW(read(kLevel), std::runtime_error);
  // The second read has to take the same key to pass the cleaning server's lock again, so the
  // engine function must work once more.
  configsim::clearFailure("getCleaningLevel");
  answer("getCleaningLevel", {}, "1");

  std::string value;
  std::thread other([&] { value = mServer->getSetting({kLevel}).at(0).getValue(); });
  other.join();
  EXPECT_EQ(value, "1");
}

TEST_F(SettingsServerTest, RepositoryFailureReachesTheCaller) {
  // The failure hits the protocol question, which precedes any table lookup, so neither the read
  // nor the write below gets as far as the engine.
  sornsim::setFailure("keyType", "repository down");
  try {
    read(kInteger);
    ADD_FAILURE() << "the repository's exception did not reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "repository down");
  }
  EXPECT_THROW(write(kInteger, "1"), std::runtime_error);
  EXPECT_TRUE(engineLines().empty());
}

// ---- threads -----------------------------------------------------------------------

// A first thread's engine call is held open until a second thread has asked
// the repository for its key's protocol, the step just before the registry;
// it then gives the second thread ample chance to reach the engine as well.
// With the registry's mutex it cannot, without it the calls overlap. No wait
// depends on the mutex: a missing one fails the test instead of hanging it.
struct OverlapCase {
  const char* name;
  std::string firstKey;
  std::string firstValue;  // empty: the first thread reads
  std::string secondKey;
  // Calls of both threads together: all those of the first must come before those of the second.
  std::vector<std::string> engineCalls;  // in order
};

std::ostream& operator<<(std::ostream& out, const OverlapCase& c) { return out << c.name; }

// The second case writes two engine items under one key. The read has to follow both writes and
// return the new 3, so the mutex must cover the whole item and not just a single engine call.
const OverlapCase kOverlapCases[] = {
    {"TwoReads", kInteger, "", kCounter, {kIntegerRead + "0", "engine getBillingCounter 9 -> 0"}},
    {"WriteOfBothStackersThenRead",
     kStackers,
     "3",
     kStackers,
     {"engine setEiItem \"printer/paperOutput/stacker1J6\" \"fillingMode\" 3",
      "engine setEiItem \"printer/paperOutput/stacker2J6\" \"fillingMode\" 3",
      "engine getEiItem \"printer/paperOutput/stacker1J6\" \"fillingMode\" -> 3"}},
};

class SettingsThreads : public settingstest::SettingsFixture, public ::testing::WithParamInterface<OverlapCase> {
protected:
  // Sets the flag under the mutex, so that a waiter which has just found it false cannot miss the
  // notification before it sleeps.
  void signal(bool& flag) {
    threadsafety::MutexLock lock(mMutex);
    flag = true;
    mChanged.notifyAll();
  }

  // The flag is taken by reference because the condition is evaluated again after each wake-up; a
  // copy would keep its first value.
  void waitFor(const bool& flag) {
    threadsafety::MutexLock lock(mMutex);
    mChanged.wait(mMutex, [&] { return flag; });
  }

  threadsafety::Mutex mMutex;
  threadsafety::CondVar mChanged;
  bool mFirstHeld = false;       // the first thread's engine call is open
  bool mFirstDone = false;       // the first thread is through
  bool mSecondStarting = false;  // the second thread asked for its protocol
  // Atomic because the holding loop polls it without taking mMutex.
  std::atomic<bool> mSecondInEngine{false};
};

TEST_P(SettingsThreads, EngineCallsOfTwoThreadsNeverOverlap) {
  const OverlapCase& c = GetParam();
  // Both threads may ask for the same key's protocol: only the second
  // thread's question lets the first thread's engine call go on.
  std::atomic<std::thread::id> firstThread{};
  std::vector<std::string> lines;
  // The recorder serves two purposes: it keeps the engine lines in order, and it notices the
  // moment when the second thread asks for its protocol.
  simcore::setRecorder([&](const std::string& line) {
    if (line.compare(0, 7, "engine ") == 0) lines.push_back(line);
    // The expected line takes the protocol from the key's text up to the first colon, so
    // "method:/printer.billingcounter#TOTAL" gives "method".
    if (std::this_thread::get_id() != firstThread.load() &&
        line == repoKeyType(c.secondKey, c.secondKey.substr(0, c.secondKey.find(':')))) {
      signal(mSecondStarting);
    }
  });

  std::atomic<bool> held{false};
  // The hook runs inside an engine call, so waiting in it keeps that call open.
  configsim::setCallHook([&](const std::string&) {
    if (std::this_thread::get_id() != firstThread.load()) {
      mSecondInEngine = true;
      return;
    }
    // exchange() returns the old value, so only the first thread's first call is held; the write
    // to the second stacker passes straight through.
    if (held.exchange(true)) return;
    // Must come before the wait: the second thread is not started until this flag is set, and the
    // wait below is for that thread.
    signal(mFirstHeld);
    waitFor(mSecondStarting);
    // The loop ends early once the second thread is in the engine. With the mutex working it runs
    // through all 20000 yields and then lets the call finish.
    for (int i = 0; i < 20000 && !mSecondInEngine.load(); ++i) std::this_thread::yield();
  });

  std::string firstValue;
  std::string secondValue;
  std::thread first([&] {
    // Stored by the thread itself before it uses the server, because the recorder and the hook
    // tell the two threads apart by this id.
    firstThread = std::this_thread::get_id();
    if (c.firstValue.empty()) {
      firstValue = mServer->getSetting({c.firstKey}).at(0).getValue();
    } else {
      mServer->setSetting({item(c.firstKey, c.firstValue)});
    }
    // Wakes the main thread even if no engine call was made, so that it does not wait for a held
    // call that never comes.
    signal(mFirstDone);
  });
  {
    threadsafety::MutexLock lock(mMutex);
    mChanged.wait(mMutex, [&] { return mFirstHeld || mFirstDone; });
  }
  // Started only now, when the first thread is inside its engine call or already through, which
  // fixes the order of the calls compared below.
  std::thread second([&] { secondValue = mServer->getSetting({c.secondKey}).at(0).getValue(); });
  first.join();
  second.join();
  // The hook and the recorder refer to local variables of this test, so they are removed before
  // those go away, and only after both threads have been joined.
  configsim::setCallHook(nullptr);
  simcore::setRecorder(nullptr);

  // Without a held call nothing was put to the test, and a maximum of one concurrent call would
  // prove nothing.
  EXPECT_TRUE(held.load()) << "the first thread made no engine call";
  EXPECT_EQ(configsim::maxConcurrentCalls(), 1);
  EXPECT_EQ(lines, c.engineCalls);
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingsThreads, ::testing::ValuesIn(kOverlapCases),
                         [](const ::testing::TestParamInfo<OverlapCase>& p) { return std::string(p.param.name); });

}  // namespace
