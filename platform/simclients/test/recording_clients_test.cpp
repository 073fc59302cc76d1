/*
 * Checks the recording clients from the outside: clients are made by role name, called through
 * their Tovi interfaces, and the captured transcript is compared with the expected text. A table
 * of sample calls drives the line format tests and is used again to show that a set throw reaches
 * the caller. The remaining tests cover role lookup, the thread suffix, and the order of one call,
 * which is line, then reaction, then throw. Tests with an event thread wait for its posted work
 * before they look at the lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "simclients/make_client.h"
#include "simcore/event_thread.h"
#include "simcore/recorder.h"
#include "simcore/work_tracker.h"
#include "tovi/counters.h"
#include "tovi/machine.h"
#include "tovi/printer.h"
#include "tovi/scanner.h"

namespace simclients {
namespace {

using Client = std::shared_ptr<RecordingClient>;

// Fills the billing list and the mapping list with one entry each and leaves the day list alone,
// so one expected line shows both filled and empty lists.
tovi::CombinedCounters someCounters() {
  tovi::Counter counter;
  counter.setId(tovi::CounterId::A4Total);
  counter.setValue(7);
  counter.setBillableMeterName("a4");
  tovi::CombinedCounters counters;
  counters.setBillingCounters({counter});
  counters.setKestroCounterMappings({tovi::KestroCounterMapping(12, tovi::CounterId::A3Total)});
  return counters;
}

// One sample call and the exact line it must give. The call takes the common client type and casts
// to the interface itself, so cases of all roles fit in one table. The expected line must start
// with "client A ", because the tests make the client with handle A and cut the operation name out
// of the line by position.
struct CallCase {
  std::string role;
  std::function<void(const Client&)> call;
  std::string line;
};

// GoogleTest finds this by argument-dependent lookup and prints the expected line when a case
// fails, instead of the raw bytes of the struct.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.line; }

const std::vector<CallCase>& callCases() {
  static const std::vector<CallCase> cases = {
      {"printer",
       [](const Client& c) {
         // warmUpTime is not set here but still appears as 0 in the expected line: fields left
         // alone are written too.
         tovi::PrintEngineStateInfo info;
         info.setState(tovi::PrintEngineState::Ready);
         as<tovi::IPrinterStatusClient>(c)->printEngineStateChanged(info);
       },
       "client A printer printEngineStateChanged {state=6,warmUpTime=0}"},
      {"printer",
       [](const Client& c) {
         as<tovi::IPrinterStatusClient>(c)->consumableStateChanged("toner", 3, tovi::ConsumableStateInfo(2));
       },
       "client A printer consumableStateChanged \"toner\" 3 {value=2}"},
      {"printer", [](const Client& c) { as<tovi::IPrinterStatusClient>(c)->crossPrinterValuesChanged(1, -2, 3); },
       "client A printer crossPrinterValuesChanged 1 -2 3"},
      {"printer", [](const Client& c) { as<tovi::IPrinterStatusClient>(c)->printerValueEChanged(5); },
       "client A printer printerValueEChanged 5"},
      {"scanner",
       [](const Client& c) { as<tovi::IScannerStatusClient>(c)->scannerStateChanged(tovi::ScannerState::Ready); },
       "client A scanner scannerStateChanged 4"},
      {"finishing",
       [](const Client& c) {
         // The quotes inside the name must come out with a backslash before each. The expected
         // text looks denser than the real line because the C++ literal escapes both the quote and
         // the backslash.
         tovi::WasteContainerDetails details;
         details.setName("punch \"1\"");
         details.setStatus(tovi::WasteContainerStatus::Full);
         as<tovi::IFinishingClient>(c)->wasteContainerChanged(details);
       },
       "client A finishing wasteContainerChanged {name=\"punch \\\"1\\\"\",status=2}"},
      {"finishing", [](const Client& c) { as<tovi::IFinishingClient>(c)->stackerStateChanged(9); },
       "client A finishing stackerStateChanged 9"},
      {"cleaning", [](const Client& c) { as<tovi::ICleaningClient>(c)->cleaningValueBChanged(-1); },
       "client A cleaning cleaningValueBChanged -1"},
      {"dfd", [](const Client& c) { as<tovi::IDfdSettingsClient>(c)->dfdValueCChanged(2); },
       "client A dfd dfdValueCChanged 2"},
      {"swdl",
       [](const Client& c) {
         tovi::SwdlProgress progress;
         progress.setBusy(true);
         as<tovi::ISwdlClient>(c)->swdlProgressChanged(progress);
       },
       "client A swdl swdlProgressChanged {busy=true,blocking=false}"},
      {"backup", [](const Client& c) { as<tovi::IEngineBackupClient>(c)->restoreBusy(false); },
       "client A backup restoreBusy false"},
      {"sessionid",
       [](const Client& c) {
         // Sets only the first and last fields, so the expected line shows both the order of the
         // four fields and the zeros of the two left alone.
         tovi::EngineSessionIdentifier id;
         id.setData1(1);
         id.setData4(4);
         as<tovi::IEngineSessionIdentifierClient>(c)->engineSessionIdentifierChanged(id);
       },
       "client A sessionid engineSessionIdentifierChanged {data1=1,data2=0,data3=0,data4=4}"},
      {"counters-printer", [](const Client& c) { as<tovi::ICounterClient>(c)->countersChanged({}); },
       "client A counters-printer countersChanged {billing=[],day=[],kestroMappings=[]}"},
      {"counters-scanner", [](const Client& c) { as<tovi::ICounterClient>(c)->countersChanged(someCounters()); },
       "client A counters-scanner countersChanged "
       "{billing=[{id=4,value=7,billableMeterName=\"a4\",userVisible=false}],day=[],"
       "kestroMappings=[{kestroId=12,counterId=5}]}"},
      {"consumable", [](const Client& c) { as<tovi::IConsumableClient>(c)->tonerBottleCoverOpened(true); },
       "client A consumable tonerBottleCoverOpened true"},
      {"colorcalibration-client",
       [](const Client& c) { as<tovi::IColorCalibrationClient>(c)->calibrationStateChanged("done"); },
       "client A colorcalibration-client calibrationStateChanged \"done\""},
  };
  return cases;
}

class RecordedLine : public testing::TestWithParam<CallCase> {};

// Compares the whole list of lines and not just one of them, so a call that writes an extra line
// fails as well.
TEST_P(RecordedLine, IsExactlyTheTranscriptLine) {
  simcore::RecordCapture capture;
  GetParam().call(makeClient(GetParam().role, "A"));
  EXPECT_EQ(capture.lines(), std::vector<std::string>{GetParam().line});
}

// "client A ROLE OPERATION ..." -> "ROLE_OPERATION", dashes made underscores.
std::string caseName(const testing::TestParamInfo<CallCase>& info) {
  // Cuts the operation out of the expected line. "client A " has 9 characters, so for "client A
  // cleaning cleaningValueBChanged -1" the search from 9 finds the space at 17 and opStart is 18.
  // The next space is at 39, which leaves the 21 characters of cleaningValueBChanged.
  const std::string& line = info.param.line;
  const auto opStart = line.find(' ', std::string("client A ").size()) + 1;
  std::string name = info.param.role + "_" + line.substr(opStart, line.find(' ', opStart) - opStart);
  // GoogleTest allows only letters, digits and underscores in these names, and each must be unique
  // in the suite. A second case with the same role and operation would therefore clash.
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryRole, RecordedLine, testing::ValuesIn(callCases()), caseName);

TEST(MakeClient, MakesEveryRoleWithItsHandleAndRejectsUnknownOnes) {
  for (const auto& role : roles()) {
    const Client client = makeClient(role, "h-1");
    ASSERT_TRUE(client) << role;
    EXPECT_EQ(client->role(), role);
    EXPECT_EQ(client->handle(), "h-1");
  }
  // The role's full name is "colorcalibration-client"; a leading part of a name is not enough.
  EXPECT_THROW(makeClient("colorcalibration", "A"), std::invalid_argument);
  EXPECT_THROW(makeClient("", "A"), std::invalid_argument);
}

TEST(MakeClient, GivesTheInterfaceOfItsRoleOnly) {
  const Client printer = makeClient("printer", "A");
  EXPECT_EQ(as<tovi::IPrinterStatusClient>(printer).use_count(), printer.use_count() + 1);
  EXPECT_FALSE(as<tovi::IScannerStatusClient>(printer));
  EXPECT_TRUE(as<tovi::ICounterClient>(makeClient("counters-scanner", "A")));
}

TEST(ThreadSuffix, NamesALabelledThreadAndNothingElse) {
  simcore::RecordCapture capture;
  const Client client = makeClient("finishing", "A");
  const auto finishing = as<tovi::IFinishingClient>(client);
  {
    simcore::EventThread engine("engine");
    // The posted call captures the local pointer by reference, so that pointer has to outlive the
    // thread; it is declared outside this block.
    engine.post([&] { finishing->finishingValueAChanged(3); });
    // The posted call has to be finished first, since the expected list puts its line before the
    // one from the direct call below.
    simcore::waitQuiet();
  }
  finishing->finishingValueAChanged(4);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"client A finishing finishingValueAChanged 3 [on engine]",
                                                       "client A finishing finishingValueAChanged 4"}));
}

TEST(Throw, ThrowsAfterRecordingOnlyForItsOperationUntilOff) {
  simcore::RecordCapture capture;
  const Client client = makeClient("cleaning", "A");
  const auto cleaning = as<tovi::ICleaningClient>(client);
  client->setThrow("cleaningValueAChanged", "cleaning broke");

  try {
    cleaning->cleaningValueAChanged(1);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cleaning broke");
    // Checked inside the handler to show that the line was already written when the exception
    // arrived.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"client A cleaning cleaningValueAChanged 1"});
  }
  EXPECT_NO_THROW(cleaning->cleaningValueBChanged(2));
  // A second client with the same role and handle is not affected: throws are kept per object, not
  // per name.
  EXPECT_NO_THROW(as<tovi::ICleaningClient>(makeClient("cleaning", "A"))->cleaningValueAChanged(3));

  client->clearThrow("cleaningValueAChanged");
  EXPECT_NO_THROW(cleaning->cleaningValueAChanged(4));
  // Four calls give four lines: value 1, which threw, value 2, value 3 from the other client, and
  // value 4.
  EXPECT_EQ(capture.lines().size(), 4u);
}

// A non-standard throw is no std::exception: only a handler that catches
// everything stops it. Setting a throw again replaces what it throws.
TEST(Throw, ThrowsANonStandardExceptionWhenToldTo) {
  const Client client = makeClient("backup", "A");
  const auto backup = as<tovi::IEngineBackupClient>(client);
  client->setThrow("restoreBusy", "odd", Thrown::NonStandard);
  bool standard = false;
  try {
    backup->restoreBusy(true);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception&) {
    standard = true;
  } catch (const NonStandardThrow& thrown) {
    EXPECT_EQ(thrown.message, "odd");
  }
  EXPECT_FALSE(standard);
  // Leaves out the third argument, so the default StandardError replaces the earlier NonStandard
  // setting along with its message.
  client->setThrow("restoreBusy", "plain");
  EXPECT_THROW(backup->restoreBusy(true), std::runtime_error);
}

// Each role's list of operations is what the simulator's throw line accepts:
// every operation in it can throw, and nothing else can be told to.
TEST(Throw, EveryRoleCanThrowFromEveryOperationItListsAndNoOther) {
  for (const auto& role : roles()) {
    SCOPED_TRACE(role);
    const Client client = makeClient(role, "A");
    EXPECT_FALSE(client->operations().empty());
    // Compares a live client's list with the one the free function gives for the role, which comes
    // from a different client object.
    EXPECT_EQ(client->operations(), operations(role));
    for (const auto& operation : client->operations()) {
      EXPECT_NO_THROW(client->setThrow(operation, "x"));
      EXPECT_NO_THROW(client->clearThrow(operation));
    }
    EXPECT_THROW(client->setThrow("noSuchOperation", "x"), std::invalid_argument);
  }
  EXPECT_THROW(operations("colorcalibration"), std::invalid_argument);
  // Goes through the sample calls again to show that the name in the list is also the name the
  // override uses. Accepting a name in setThrow does not prove that by itself.
  for (const CallCase& c : callCases()) {
    SCOPED_TRACE(c.line);
    const auto opStart = c.line.find(' ', std::string("client A ").size()) + 1;
    const Client client = makeClient(c.role, "A");
    client->setThrow(c.line.substr(opStart, c.line.find(' ', opStart) - opStart), "thrown");
    EXPECT_THROW(c.call(client), std::runtime_error);
  }
}

TEST(Throw, CanBeSetWhileOtherThreadsCall) {
  simcore::RecordCapture capture;
  std::vector<std::string> errors;
  // Exceptions thrown on the event thread cannot reach this test directly, so they are collected
  // by their message.
  simcore::setCallbackErrorSink([&](const std::string& what) { errors.push_back(what); });
  const Client client = makeClient("backup", "A");
  const auto backup = as<tovi::IEngineBackupClient>(client);
  {
    simcore::EventThread power("power");
    for (int i = 0; i < 50; ++i) power.post([&] { backup->restoreBusy(true); });
    // Sets and clears the throw while the other thread is calling, so both threads use the
    // client's table at the same time.
    for (int i = 0; i < 50; ++i) {
      client->setThrow("restoreBusy", "busy");
      client->clearThrow("restoreBusy");
    }
    simcore::waitQuiet();
  }
  // The sink refers to the local vector, so it is removed before that vector goes out of scope.
  simcore::setCallbackErrorSink(nullptr);
  // All 50 lines must be there whichever calls threw, because a call is recorded before its throw
  // is looked up.
  EXPECT_EQ(capture.linesStartingWith("client A backup restoreBusy true [on power]").size(), 50u);
  // How many calls threw depends on timing and may be none, so only the message is checked and not
  // the count.
  for (const auto& what : errors) EXPECT_EQ(what, "busy");
}

// A reaction runs after the call's line, on the calling thread; once reacts
// to the next call only; a reaction may call the client again (no lock held).
TEST(Reaction, RunsAfterTheLineEveryTimeOrOnceUntilOff) {
  simcore::RecordCapture capture;
  const Client client = makeClient("cleaning", "A");
  const auto cleaning = as<tovi::ICleaningClient>(client);
  // The lambda holds the client by reference. A copied shared_ptr stored inside the client's own
  // reaction table would keep the client alive for as long as the reaction stayed set.
  client->setReaction(
      "cleaningValueAChanged", [&] { cleaning->cleaningValueBChanged(0); }, false);
  client->setReaction(
      "cleaningValueBChanged", [] { simcore::record("reacted"); }, true);

  // The first call writes its line, then its reaction calls the second operation, which writes its
  // own line and uses up the one-time "reacted". The next call goes the same way without
  // "reacted", and the call after clearReaction writes its line alone: six lines in total.
  cleaning->cleaningValueAChanged(1);
  cleaning->cleaningValueAChanged(2);
  client->clearReaction("cleaningValueAChanged");
  cleaning->cleaningValueAChanged(3);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"client A cleaning cleaningValueAChanged 1",
                                                       "client A cleaning cleaningValueBChanged 0", "reacted",
                                                       "client A cleaning cleaningValueAChanged 2",
                                                       "client A cleaning cleaningValueBChanged 0",
                                                       "client A cleaning cleaningValueAChanged 3"}));
}

TEST(Reaction, RunsBeforeTheClientThrows) {
  simcore::RecordCapture capture;
  const Client client = makeClient("backup", "A");
  client->setReaction(
      "restoreBusy", [] { simcore::record("reacted"); }, false);
  client->setThrow("restoreBusy", "busy");
  EXPECT_THROW(as<tovi::IEngineBackupClient>(client)->restoreBusy(true), std::runtime_error);
  // "reacted" is present although the call threw, which shows that the reaction had already run by
  // then.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"client A backup restoreBusy true", "reacted"}));
}

}  // namespace
}  // namespace simclients
