// What the client, settings and engine-side commands accept and reject when
// a line is prepared: a line they reject must fail before anything of it
// runs, with a message saying what was expected; a line they accept must
// not be refused by an over-strict check.

#include <gtest/gtest.h>

#include <string>

#include "sim_commands.h"
#include "sim_usage_error.h"
#include "simclients/make_client.h"

namespace {

// The lines are checked against the registry that allCommands() gives, not a table made for the
// tests, so a change to a command's syntax or to the wording of its errors shows up in the rows
// below.
const zelksim::CommandRegistry& registry() { return zelksim::allCommands(); }

// Prepares the line (without running it); the usage error's message, or ""
// when it was accepted.
std::string prepareError(const std::string& text) {
  // Built outside the try block: an exception from reading the line itself leaves prepareError()
  // and fails the test instead of being compared as a message. A row therefore has to be readable
  // as a command line, and what it gets wrong has to be something prepare() finds.
  const zelksim::CommandLine line(text);
  const zelksim::Command* command = registry().find(line.name());
  // This text is not empty, so an accepted row whose first word is mistyped fails. It also lacks a
  // quoted name: a row expecting unknown command "hots" can only be satisfied by the message that
  // prepare() of together gives for the command inside it, not by this lookup.
  if (command == nullptr) return "unknown command";
  try {
    // The command is prepared and never run, so a row needs no client, module or engine set up
    // beforehand, and rows do not depend on one another's effects. An exception other than
    // UsageError is not caught and fails the test, since a bad line has to end in a usage error.
    command->prepare(line);
  } catch (const zelksim::UsageError& e) {
    return e.what();
  }
  return "";
}

// One row: the line as typed and what its error has to say. Both are plain pointers, copied as
// such when the test parameters are stored, so they must point to text that lives as long as the
// program, as string literals do. A pointer into a temporary std::string would dangle by the time
// the test runs.
struct Rejected {
  const char* line;
  // Matched anywhere in the error, so it need only hold the telling words. "getEiItem: argument 1"
  // pins the operation and the position but leaves the rest of the wording free; a fragment that
  // is too general could be met by an error about something else in the line.
  const char* message;  // a part of the usage error's message
};

// Each row runs as a test of its own, so one that fails does not hide the others.
class RejectedLine : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedLine, FailsWithWhatWasExpected) {
  const std::string error = prepareError(GetParam().line);
  // An accepted line gives "", which fails here and again at the search below, as no fragment is
  // found in an empty text. Both are EXPECT, so the output has both; a failure of the second alone
  // means that the line was refused for another reason or in other words.
  EXPECT_NE(error, "") << GetParam().line;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << GetParam().line << "\n  gave: " << error;
}

// Rows are grouped by command. Where a command contains another, after do or between "||", rows
// show that the inner one is checked when the outer is prepared: "do client B get sideways" fails
// on the inner role. For engine answer the last value is the answer and those before it are
// arguments, so getEiItem "/r" 3 has one argument of two, and getCombinedCounters 1 {} has one
// where none is taken. Operation names are matched with their case: power refuses Connect and
// offers connect, while an accepted tovi row uses Connect.
INSTANTIATE_TEST_SUITE_P(
    Commands, RejectedLine,
    ::testing::Values(
        Rejected{"client A+ get printer", "a client handle (letters, digits, - and _) expected"},
        Rejected{"client A sideways", "register, get, subscribe, call, throw, on, once, release or drop expected"},
        Rejected{"client A register 7", "a client name (a word or a quoted text) expected"},
        Rejected{"client A get sideways", "\"sideways\" is no server role"},
        Rejected{"client A get", "expected client H get ROLE"},
        Rejected{"client A subscribe printer", "sessionid, counters-printer or counters-scanner expected"},
        Rejected{"client A call nowhere getEiItem", "\"nowhere\" is no server role"},
        Rejected{"client A call ei getItem \"/r\" \"i\"", "the ei server has no operation \"getItem\""},
        Rejected{"client A call ei getEiItem \"/r\"", "getEiItem takes 2 argument(s), got 1"},
        Rejected{"client A call ei getEiItem 1 \"i\"", "getEiItem: argument 1"},
        Rejected{"client A call ei setEiItem \"/r\" \"i\" true", "setEiItem: argument 3"},
        Rejected{"client A call counters-printer subscribe", "subscribe takes 1 argument(s), got 0"},
        Rejected{"client A call printer setGeneralInfo {Sideways=true}", "setGeneralInfo: argument 1"},
        Rejected{"client A call tray getServer", "the tray server has no operations"},
        Rejected{"client A throw sideways printEngineStateChanged off", "\"sideways\" is no client role"},
        Rejected{"client A throw printer scannerStateChanged off", "the printer client has no operation"},
        Rejected{"client A throw printer printEngineStateChanged boom", "a message or off (a quoted text) expected"},
        Rejected{"client A throw printer printEngineStateChanged \"boom\" odd",
                 "nonstandard expected after the message"},
        Rejected{"client A throw printer printEngineStateChanged off nonstandard", "off takes nothing after it"},
        Rejected{"client A throw printer printEngineStateChanged \"a\" nonstandard x", "expected client H throw"},
        Rejected{"client A on printer printEngineStateChanged", "expected client H on|once ROLE OPERATION do"},
        Rejected{"client A on printer scannerStateChanged off", "the printer client has no operation"},
        Rejected{"client A on printer printEngineStateChanged off now", "expected client H on ROLE OPERATION off"},
        Rejected{"client A once printer printEngineStateChanged off", "do COMMAND expected after the operation"},
        Rejected{"client A on printer printEngineStateChanged do", "do COMMAND or off expected"},
        Rejected{"client A on printer printEngineStateChanged do fly away", "unknown command \"fly\" after do"},
        Rejected{"client A on printer printEngineStateChanged do expect x", "a reaction cannot be expect"},
        Rejected{"client A on printer printEngineStateChanged do client B get sideways", "\"sideways\" is no server"},
        Rejected{"client A release now", "expected client H release"},
        Rejected{"same A printer B", "expected same H ROLE H2 ROLE2"},
        Rejected{"same A printer B tovi", "\"tovi\" is no server role"},
        Rejected{"settings get key", "a key (a quoted text) expected"},
        Rejected{"settings set \"key\"", "expected settings set KEY VALUE"},
        Rejected{"settings set \"key\" 5", "a value (a quoted text) expected"},
        Rejected{"settings possible \"key\"", "expected settings possible"},
        Rejected{"settings remove \"key\"", "get, set or possible expected"},
        Rejected{"engine item \"/r\" \"i\" true", "getEiItem: answer"},
        Rejected{"engine itemlist \"/r\" \"i\" 3", "getEiItemList: answer"},
        Rejected{"engine answer getWarmUpTime true", "getWarmUpTime: answer"},
        Rejected{"engine answer setEiItem 1", "setEiItem answers nothing"},
        Rejected{"engine answer getWarmTime 1", "\"getWarmTime\" is no config server operation"},
        Rejected{"engine answer getEiItem \"/r\" 3", "getEiItem takes 2 argument(s), got 1"},
        Rejected{"engine answer getCombinedCounters 1 {}", "getCombinedCounters takes 0 argument(s), got 1"},
        Rejected{"engine answer getCombinedCounters {billing=[{id=4,size=7}]}", "getCombinedCounters: answer"},
        Rejected{"engine fail getWarmTime off", "\"getWarmTime\" is no config server operation"},
        Rejected{"engine fail getWarmUpTime broken", "a message or off (a quoted text) expected"},
        Rejected{"engine event printEngineStateChanged {state=3,bogus=1}", "printEngineStateChanged: argument 1"},
        Rejected{"engine event scannerStateChanged", "scannerStateChanged takes 1 argument(s), got 0"},
        Rejected{"engine event moduleOfflineChanged \"s\" true", "\"moduleOfflineChanged\" is no config client"},
        Rejected{"engine swdlBusy 1", "true or false"},
        Rejected{"cross event moduleOfflineChanged \"s\"", "moduleOfflineChanged takes 2 argument(s), got 1"},
        Rejected{"cross event printEngineStateChanged {}", "\"printEngineStateChanged\" is no cross observer"},
        Rejected{"cross printer gone", "present or absent expected"},
        Rejected{"power 1", "expected power ENGINE STATE"},
        Rejected{"power 1 on", "a power state (a 32-bit integer) expected"},
        Rejected{"power second 1", "expected power second ENGINE STATE"},
        Rejected{"system mode", "expected system mode N"},
        Rejected{"system sideways", "mode, request, absent, refuse-session, refuse-registration or present"},
        Rejected{"sibling stapler absent", "\"stapler\" is no operation here; expected one of: tray"},
        Rejected{"sibling tray gone", "present or absent expected"},
        Rejected{"repo set key \"v\"", "a key (a quoted text) expected"},
        Rejected{"repo fail erase off", "\"erase\" is no operation here"},
        Rejected{"billing answer getSerial {serial=1}", "\"getSerial\" is no operation here"},
        Rejected{"billing answer getSerialAndBillingInfo {serial=true}", "getSerialAndBillingInfo: answer"},
        Rejected{"billing fail setSerial 3", "a message or off (a quoted text) expected"},
        Rejected{"billing fail setSerial \"x\" twice", "once expected after the message, got twice"},
        Rejected{"billing fail setSerial off once", "expected billing fail OPERATION"},
        Rejected{"power fail Connect \"x\"", "\"Connect\" is no operation here; expected one of: connect"},
        Rejected{"system fail open \"x\"", "\"open\" is no operation here; expected one of: connect, openSession"},
        Rejected{"cross printer fail observe \"x\"", "\"observe\" is no operation here"},
        Rejected{"cross scanner fail connect", "expected cross printer|scanner fail OPERATION"},
        Rejected{"tovi stapler fail Connect \"x\"", "\"stapler\" is no Tovi library here"},
        Rejected{"tovi tray fail RegisterServer \"x\"", "\"RegisterServer\" is no operation here"},
        Rejected{"tovi tray absent Connect \"x\"", "fail expected, got absent"},
        Rejected{"connector fail getConfigServer \"x\"", "\"getConfigServer\" is no operation here"},
        Rejected{"ulva fail initialize \"x\"", "expected one of: initialise, uninitialise"},
        Rejected{"reset everything", "\"everything\" is no part to reset here"},
        Rejected{"gate open module", "hold or release expected, got open"},
        Rejected{"gate hold", "a target expected: client H ROLE|module|engine|cross|power|system"},
        Rejected{"gate hold nowhere", "\"nowhere\" is no target here; expected one of: client, module, engine"},
        Rejected{"gate release client A", "expected gate release client H ROLE|module|engine|cross|power|system"},
        Rejected{"gate hold client A+ printer", "a client handle (letters, digits, - and _) expected"},
        Rejected{"gate hold client A dfd", "\"dfd\" is no server role here; expected one of: session, printer"},
        Rejected{"gate hold engine now", "expected gate hold client H ROLE|module|engine|cross|power|system"},
        Rejected{"host on", "a thread expected: caller, engine, cross, power, system"},
        Rejected{"host on moon register", "\"moon\" is no thread here; expected one of: caller, engine"},
        Rejected{"host on power", "a lifecycle step expected"},
        Rejected{"host on power fly", "\"fly\" is no lifecycle step"},
        Rejected{"together host up", "expected together COMMAND || COMMAND [|| COMMAND ...]"},
        Rejected{"together host up ||  || wait", "a command expected around \"||\""},
        Rejected{"together host up || hots down", "unknown command \"hots\"; expected one of:"},
        Rejected{"together host up || expect host confirm registerModule", "together cannot run expect"},
        Rejected{"together host up || host sideways", "\"sideways\" is no lifecycle step"}));

// The counterpart of RejectedLine: it catches a check that has become too strict, which the
// rejected rows alone would not notice. A parameter is just the line, as there is no message to
// compare.
class AcceptedLine : public ::testing::TestWithParam<const char*> {};

// Comparing with "" instead of testing a flag makes a failure print the usage error itself, next
// to the line that caused it.
TEST_P(AcceptedLine, Prepares) { EXPECT_EQ(prepareError(GetParam()), "") << GetParam(); }

// Many rows are close neighbours of rejected ones and mark where the limit lies: the handle
// panel-2 passes where A+ does not, and engine answer getEiItem 5 passes with no arguments before
// the answer, where one of two is refused. Reactions may nest, as in the row with two do, and a
// "||" inside quotes does not divide: the last row is two commands, settings set and wait. Keep
// the comma between rows: two adjacent literals without one are joined by the language into a
// single line, and two rows silently become one.
INSTANTIATE_TEST_SUITE_P(
    Commands, AcceptedLine,
    ::testing::Values(
        "client A register", "client panel-2 register \"Operator panel\"", "client A register panel",
        "client A get dfd", "client A get consumableblacklist", "client A subscribe counters-scanner",
        "client A call counters-printer subscribe 0", "client A call colorcalibration requestCalibration",
        "client A call consumables openTonerBottleCover 3", "client A call tovi getTrayServer 0",
        "client A call tovi registerClient \"B\"", "client A call session getPrinterStatus",
        "client A call settings getSetting [\"setting:/a\",\"rem:/b\"]", "client A call cleaning setCleaningLevel 2",
        "client A call maintenance setMaintenanceCounter 1 2 3",
        "client A call printer setGeneralInfo {DoubleSheetDetectionEnabled=false}",
        "client A throw sessionid engineSessionIdentifierChanged \"boom\"",
        "client A throw printer printEngineStateChanged \"odd\" nonstandard",
        "client A throw counters-scanner countersChanged off", "client A on printer printEngineStateChanged off",
        "client A on printer printEngineStateChanged do client A release",
        "client A once cleaning cleaningValueAChanged do client B call cleaning setCleaningLevel 2",
        "client A once printer moduleStatusChanged do client A on printer moduleStatusChanged do power 1 10",
        "gate hold client A session", "gate release client A counters-printer", "gate hold module",
        "gate release system", "client A once printer printerValueAChanged do gate hold client A printer",
        "host on caller up", "host on cross down", "host on engine register connect", "same A printer B session",
        "settings get", "settings set \"a\" \"1\" \"b\" \"2\"",
        "engine answer getCombinedCounters {billing=[{id=4,value=7}],day=[]}", "engine answer getBillingCounter 9 4711",
        "engine answer getEiItem 5", "engine answer getGeneralInfo {LowTemperatureModeEnabled=true}",
        "engine itemlist \"/printer\" \"list\" [1,-2]", "engine event configurationEvent",
        "engine event wasteContainerChanged \"bin\" 2", "engine fail getEiItem \"engine down\"",
        "cross event crossPrinterValuesChanged 1 2 3", "cross scanner absent", "power -1 16", "power second 1 3",
        "power refuse", "system refuse-registration", "sibling scannerbillingcounter absent",
        "repo protocol \"x:1\" \"rem\"", "repo fail keyType \"gone\"",
        "billing answer getSerialAndBillingInfo {billing=\"B\"}", "billing fail resetSerial off",
        "billing fail setSerial \"locked\" once", "engine fail getWarmUpTime \"busy\" once", "power fail register off",
        "system fail closeSession \"gone\" once", "cross printer fail registerObserver \"no bus\"",
        "tovi tovi fail UnregisterServer \"x\"", "tovi printerbillingcounter fail Connect \"x\" once",
        "connector fail clearSwdlServer \"x\"", "ulva fail uninitialise off", "reset engine",
        "together host up || host up", "together client A release || power 1 10 || client B call tovi getTrayServer 0",
        "together settings set \"a || b\" \"1\" || wait"));

// Every recording client role can be told to throw: a role missing from the
// command's table would be refused as unknown.
TEST(ClientThrow, KnowsEveryRecordingClientRole) {
  // The roles come from simclients::roles(), not from a list kept here, so a role added there is
  // tested without a change to this file.
  for (const std::string& role : simclients::roles()) {
    // The line is wrong on purpose, with an operation that no role has. For the role printer it
    // reads "client A throw printer noSuchOperation off". Both a known and an unknown role are
    // refused, so being refused proves nothing; what counts is how far the check got.
    const std::string error = prepareError("client A throw " + role + " noSuchOperation off");
    // A known role gets as far as its operations and gives this message, while an unknown one
    // stops earlier with "is no client role". The test thus relies on the role being checked
    // before the operation. EXPECT lets the loop go on, so one run names each role that is
    // missing.
    EXPECT_NE(error.find("the " + role + " client has no operation"), std::string::npos) << role << ": " << error;
  }
}

}  // namespace
