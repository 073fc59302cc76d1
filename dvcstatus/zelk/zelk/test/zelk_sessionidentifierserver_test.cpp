// The engine session identifier server: random version-4 identifiers packed
// big-endian into four signed fields, published to every subscriber in order
// whenever the module is prepared or both engines come up again.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include "kalmi/control.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "simclients/make_client.h"
#include "simcore/recorder.h"
#include "tovi/notation.h"
#include "zelk_server_test_support.h"
#include "zelk_sessionidentifierserver.h"

namespace {

using pelltest::InFunction;
using pelltest::IsFatal;
using pelltest::IsTrace;
using ::testing::_;
using ::testing::AllOf;

using servertest::runOn;
using zelk::ZelkSessionIdentifierServer;

// ---- packing ---------------------------------------------------------------

struct PackingCase {
  const char* name;
  // In the order of the UUID's text form; bytes 0 to 3 make the first field, 4 to 7 the second,
  // and so on.
  std::array<std::uint8_t, 16> bytes;
  std::array<std::int32_t, 4> fields;
};

std::ostream& operator<<(std::ostream& out, const PackingCase& c) { return out << c.name; }

// In the third row de ad be ef is 3735928559 unsigned; minus 4294967296 that gives -559038737. In
// the last row byte 6, 0x40, is the third byte of the second field and yields 0x4000, while byte
// 8, 0x80, leads the third field and makes it the smallest negative number.
const PackingCase kPackingCases[] = {
    {"AllZero", {}, {0, 0, 0, 0}},
    {"BigEndianPerField",
     {0x12, 0x34, 0x56, 0x78, 0x01, 0x02, 0x03, 0x04, 0x0a, 0x0b, 0x0c, 0x0d, 0x00, 0x00, 0x00, 0x01},
     {0x12345678, 0x01020304, 0x0a0b0c0d, 1}},
    {"TopBitMakesNegative",
     {0x80, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xde, 0xad, 0xbe, 0xef, 0x7f, 0xff, 0xff, 0xff},
     {std::numeric_limits<std::int32_t>::min(), -1, -559038737, std::numeric_limits<std::int32_t>::max()}},
    {"VersionAndVariantBytes",
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     {0, 0x4000, std::numeric_limits<std::int32_t>::min(), 0}},
};

class IdentifierPacking : public ::testing::TestWithParam<PackingCase> {};

// Packs a fixed UUID with the free function, so neither a server nor a random number is involved.
TEST_P(IdentifierPacking, FieldsAreTheBytesBigEndianAsSigned32Bit) {
  boost::uuids::uuid uuid{};
  std::copy(GetParam().bytes.begin(), GetParam().bytes.end(), uuid.begin());

  const tovi::EngineSessionIdentifier identifier = zelk::toEngineSessionIdentifier(uuid);

  EXPECT_EQ(identifier.getData1(), GetParam().fields[0]);
  EXPECT_EQ(identifier.getData2(), GetParam().fields[1]);
  EXPECT_EQ(identifier.getData3(), GetParam().fields[2]);
  EXPECT_EQ(identifier.getData4(), GetParam().fields[3]);
}

INSTANTIATE_TEST_SUITE_P(Bytes, IdentifierPacking, ::testing::ValuesIn(kPackingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- the server --------------------------------------------------------------

const char* const kPublished = "client S sessionid engineSessionIdentifierChanged ";

class IdentifierServerTest : public ::testing::Test {
protected:
  IdentifierServerTest() { servertest::resetStandIns(); }
  ~IdentifierServerTest() override {
    activeobject::waitAllIdle();
    servertest::resetStandIns();
  }

  // Called from the test's own thread. The wait makes the subscription effective before the next
  // step, which fixes the order of subscribers.
  void subscribe(const std::string& handle) {
    mServer->subscribe(servertest::client<tovi::IEngineSessionIdentifierClient>("sessionid", handle));
    activeobject::waitAllIdle();
  }

  void connect() {
    runOn(mActiveObject, [this] { mServer->connect(); });
  }

  void disconnect() {
    runOn(mActiveObject, [this] { mServer->disconnect(); });
  }

  // Runs on the active object's thread because an update made elsewhere is reported as "Wrong
  // thread".
  void update() {
    runOn(mActiveObject, [this] { mServer->update(); });
  }

  std::vector<std::string> published() const { return mRecords.linesStartingWith("client "); }

  pell::Capture mCapture{2};
  simcore::RecordCapture mRecords;
  // Has to stay above mServer, whose initialiser uses it.
  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
  std::shared_ptr<ZelkSessionIdentifierServer> mServer{new ZelkSessionIdentifierServer(mActiveObject)};
};

TEST_F(IdentifierServerTest, UpdatePublishesOneIdentifierToEverySubscriberInOrder) {
  subscribe("A");
  subscribe("B");
  // The second subscription of A uses another client object with the same handle; it counts as a
  // subscriber of its own and brings the total to three lines.
  subscribe("A");

  update();

  const auto lines = published();
  ASSERT_EQ(lines.size(), 3u);
  const std::string value = lines[0].substr(lines[0].rfind(' ') + 1);
  EXPECT_EQ(lines[0], "client A sessionid engineSessionIdentifierChanged " + value);
  EXPECT_EQ(lines[1], "client B sessionid engineSessionIdentifierChanged " + value);
  EXPECT_EQ(lines[2], "client A sessionid engineSessionIdentifierChanged " + value);
}

// The traced text is the UUID whose packing the subscriber received, and it
// is a version-4 UUID of the RFC 4122 variant.
TEST_F(IdentifierServerTest, TracesTheVersionFourUuidThatItPublishes) {
  subscribe("S");

  update();

  const auto traces = mCapture.traces();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_THAT(traces[0], AllOf(IsTrace(2, _), InFunction("ZelkSessionIdentifierServer::update")));
  const std::string text = traces[0].message;
  // 32 hexadecimal digits and 4 hyphens.
  ASSERT_EQ(text.size(), 36u);
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef-"), std::string::npos) << text;
  const boost::uuids::uuid uuid = boost::uuids::string_generator()(text);
  // The upper half of byte 6 holds the version: 0x4b & 0xf0 is 0x40.
  EXPECT_EQ(uuid.data[6] & 0xf0, 0x40) << text;
  // The top two bits of byte 8 must be 10 in binary: 0xa7 & 0xc0 is 0x80, whereas 0xc7 would give
  // 0xc0.
  EXPECT_EQ(uuid.data[8] & 0xc0, 0x80) << text;
  // Packs the traced UUID once more and compares the result with the client's line, which ties the
  // trace to the value that was sent.
  EXPECT_EQ(published(), std::vector<std::string>{kPublished + tovisim::format(zelk::toEngineSessionIdentifier(uuid))});
}

TEST_F(IdentifierServerTest, EachUpdateMakesAFreshIdentifier) {
  subscribe("S");

  update();
  update();

  const auto lines = published();
  ASSERT_EQ(lines.size(), 2u);
  // A version-4 UUID has 122 random bits, so two equal ones by chance can be ruled out in
  // practice.
  EXPECT_NE(lines[0], lines[1]);
}

// The trace is written even if nobody listens, so an update can be followed in the trace without a
// subscriber.
TEST_F(IdentifierServerTest, WithoutSubscribersUpdateStillDrawsAndTraces) {
  update();

  EXPECT_TRUE(published().empty());
  ASSERT_EQ(mCapture.traceMessages().size(), 1u);
  EXPECT_EQ(mCapture.traceMessages()[0].size(), 36u);
}

// B joins after the first update and gets just the second identifier; the earlier one is not sent
// to it afterwards.
TEST_F(IdentifierServerTest, ALaterSubscriberReceivesOnlyLaterIdentifiers) {
  subscribe("A");
  update();
  subscribe("B");
  update();

  EXPECT_EQ(mRecords.linesStartingWith("client A ").size(), 2u);
  EXPECT_EQ(mRecords.linesStartingWith("client B ").size(), 1u);
}

TEST_F(IdentifierServerTest, ClearedSubscribersReceiveNothing) {
  subscribe("S");
  runOn(mActiveObject, [this] { mServer->clearSubscribers(); });

  update();

  EXPECT_TRUE(published().empty());
}

// A client that hands in no client has subscribed nobody: the identifier
// goes to the others, and nothing is dereferenced.
TEST_F(IdentifierServerTest, AnEmptySubscriberIsSkipped) {
  subscribe("A");
  // Calls the server directly because the helper makes a real client. The wait inside the next
  // subscribe covers this call too.
  mServer->subscribe(nullptr);
  subscribe("B");

  update();

  const auto lines = published();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("client A ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("client B ", 0), 0u) << lines[1];
  // An empty subscriber is not treated as an error, in contrast to one that throws.
  EXPECT_TRUE(mCapture.diags().empty());
}

TEST_F(IdentifierServerTest, UpdateOffTheActiveObjectReportsWrongThreadAndStillPublishes) {
  subscribe("S");

  // Called without runOn, hence on the test's thread.
  mServer->update();

  const auto diags = mCapture.diagTexts();
  // Further reports may follow the first one, so just the first is checked. It has fatal severity,
  // yet with the capture in place the call goes on and publishes.
  ASSERT_FALSE(diags.empty());
  EXPECT_EQ(diags[0], "Wrong thread");
  EXPECT_THAT(mCapture.diags()[0], IsFatal(11504, _));
  EXPECT_EQ(published().size(), 1u);
}

TEST_F(IdentifierServerTest, ConnectRegistersAListenerUnderTheClassPointerTypeName) {
  connect();

  // The text typeid gives is up to the compiler, so the expectation computes it rather than
  // spelling it out.
  const std::string name = typeid(ZelkSessionIdentifierServer*).name();
  EXPECT_EQ(mRecords.lines(), (std::vector<std::string>{
                                  "power connect",
                                  "power register " + tovisim::format(name) + " <KalmEnginePowerListenerClient>",
                              }));
  EXPECT_EQ(kalmisim::listenerCount(), 1u);
  disconnect();
}

TEST_F(IdentifierServerTest, DisconnectWithdrawsTheListener) {
  connect();
  // With a subscriber present, a listener that was still registered would be noticed: printer
  // state 15 would publish an identifier and the request would record "power answer".
  subscribe("S");
  mRecords.clear();

  disconnect();
  kalmisim::fireStateChanged(1, 15);
  kalmisim::fireRequest();
  activeobject::waitAllIdle();

  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{"power unregister"});
  EXPECT_EQ(kalmisim::listenerCount(), 0u);
}

TEST_F(IdentifierServerTest, DisconnectWithoutConnectDoesNothing) {
  disconnect();

  EXPECT_TRUE(mRecords.lines().empty());
  EXPECT_TRUE(mCapture.diags().empty());
}

struct ConnectFailureCase {
  const char* name;
  kalmisim::Mode mode;
  // What connect alone records. The test compares it after disconnect, so a "power unregister"
  // line would fail the case.
  std::vector<std::string> connectLines;
};

std::ostream& operator<<(std::ostream& out, const ConnectFailureCase& c) { return out << c.name; }

// Without a manager the attempt ends after "power connect"; when refused, it gets as far as the
// registration.
const ConnectFailureCase kConnectFailures[] = {
    {"NoManager", kalmisim::Mode::Absent, {"power connect"}},
    {"RegistrationRefused",
     kalmisim::Mode::Refuse,
     {"power connect", "power register " + tovisim::format(std::string(typeid(ZelkSessionIdentifierServer*).name())) +
                           " <KalmEnginePowerListenerClient>"}},
};

class IdentifierConnectFailure : public IdentifierServerTest,
                                 public ::testing::WithParamInterface<ConnectFailureCase> {};

// Nothing is registered, so disconnect has nothing to withdraw and calls
// nothing.
TEST_P(IdentifierConnectFailure, LeavesNothingToWithdraw) {
  // Has to precede connect, as the mode decides how that attempt ends.
  kalmisim::setMode(GetParam().mode);

  connect();
  disconnect();

  EXPECT_EQ(mRecords.lines(), GetParam().connectLines);
  EXPECT_TRUE(mCapture.diags().empty());
  EXPECT_TRUE(mCapture.contracts().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, IdentifierConnectFailure, ::testing::ValuesIn(kConnectFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(IdentifierServerTest, PowerRequestIsAnsweredThroughTheHandle) {
  connect();
  // Removes the lines of connect, so the answer must be the one thing the request causes.
  mRecords.clear();

  kalmisim::fireRequest();
  activeobject::waitAllIdle();

  EXPECT_EQ(mRecords.lines(), std::vector<std::string>{"power answer"});
  disconnect();
}

TEST_F(IdentifierServerTest, SecondNotificationChangesNothing) {
  connect();
  subscribe("S");

  // The same values sent through fireStateChanged would publish an identifier, so the silence
  // shows that this notification does not touch the power flags.
  kalmisim::fireSubStateChanged(1, 15);
  kalmisim::fireSubStateChanged(0, 15);
  activeobject::waitAllIdle();

  EXPECT_TRUE(published().empty());
  disconnect();
}

// ---- power-state triggers ------------------------------------------------------

struct PowerState {
  std::int32_t engine;
  std::int32_t state;
};

struct TriggerCase {
  const char* name;
  std::vector<PowerState> states;
  // The number of identifiers published over the whole sequence, not per state.
  std::size_t identifiers;
};

std::ostream& operator<<(std::ostream& out, const TriggerCase& c) { return out << c.name; }

// Engine 1 is the printer, engine 0 the scanner; 15 is powered up. The
// scanner counts as powered up from construction, the printer does not.
const TriggerCase kTriggers[] = {
    {"PrinterUpAloneAfterConstruction", {{1, 15}}, 1},
    {"ScannerUpAloneAfterConstruction", {{0, 15}}, 0},
    {"PrinterUpWhileScannerDown", {{0, 10}, {1, 15}}, 0},
    {"SecondEngineUpCompletesThePair", {{0, 10}, {1, 15}, {0, 15}}, 1},
    {"ScannerUpThenPrinterUp", {{0, 15}, {1, 15}}, 1},
    {"RepeatedUpForAnEngineAlreadyUp", {{1, 15}, {1, 15}, {0, 15}}, 1},
    {"PrinterDownAndUpAgain", {{1, 15}, {1, 10}, {1, 15}}, 2},
    {"ScannerDownAndUpAgain", {{1, 15}, {0, 3}, {0, 15}}, 2},
    {"BothDownThenBothUp", {{1, 15}, {1, 8}, {0, 8}, {1, 15}, {0, 15}}, 2},
    {"StatesOtherThanFifteenNeverTrigger", {{1, 14}, {1, 16}, {0, 10}, {1, 1}}, 0},
    {"OtherEnginesChangeNothing", {{2, 15}, {-1, 15}, {7, 15}}, 0},
    {"OtherEngineDoesNotTakeAnEngineDown", {{1, 15}, {2, 10}, {1, 15}}, 1},
};

// An identifier is due when an engine goes from down to up while the other is up, and for engines
// 0 and 1 a state other than 15 means down. In BothDownThenBothUp the first {1,15} publishes, as
// the scanner starts up; 8 takes both down; the next {1,15} finds the scanner down; {0,15}
// completes the pair and publishes the second.
class IdentifierTriggers : public IdentifierServerTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(IdentifierTriggers, PublishesWhenBothEnginesComeUpAgain) {
  connect();
  subscribe("S");

  // The states are fired without waiting in between, so the counts also depend on their being
  // handled in the order fired.
  for (const PowerState& s : GetParam().states) kalmisim::fireStateChanged(s.engine, s.state);
  activeobject::waitAllIdle();

  EXPECT_EQ(published().size(), GetParam().identifiers);
  disconnect();
}

INSTANTIATE_TEST_SUITE_P(Sequences, IdentifierTriggers, ::testing::ValuesIn(kTriggers),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A subscriber that throws costs the others nothing: it is reported, the
// subscriber after it still receives the identifier, and the power flags are
// stored, so the printer's next 15 makes no second identifier.
TEST_F(IdentifierServerTest, ThrowingSubscriberIsReportedAndTheNextOneStillHearsTheIdentifier) {
  const auto faulty = simclients::makeClient("sessionid", "F");
  faulty->setThrow("engineSessionIdentifierChanged", "client failed");
  // F is subscribed ahead of S, so its exception comes before S has had its turn.
  mServer->subscribe(simclients::as<tovi::IEngineSessionIdentifierClient>(faulty));
  subscribe("S");
  connect();

  kalmisim::fireStateChanged(1, 15);
  activeobject::waitAllIdle();
  // Sent after the first 15 is fully handled. If the exception had kept the printer's flag from
  // being stored, this one would count as coming up and publish again.
  kalmisim::fireStateChanged(1, 15);
  activeobject::waitAllIdle();

  const auto lines = published();
  // One line for F, recorded although its callback throws, and one for S. A second identifier
  // would make it four.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("client F sessionid engineSessionIdentifierChanged ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind(kPublished, 0), 0u) << lines[1];
  EXPECT_EQ(mCapture.diagTexts(), std::vector<std::string>{"client failed"});
  ASSERT_EQ(mCapture.diags().size(), 1u);
  EXPECT_THAT(mCapture.diags()[0], IsFatal(11504, _));
  disconnect();
}

// A subscriber whose callback throws something that is no standard
// exception.
class IntThrowingIdentifierClient : public tovi::IEngineSessionIdentifierClient {
public:
  // An int is not derived from std::exception, so a handler for that type misses it and only a
  // catch-all stops it.
  void engineSessionIdentifierChanged(const tovi::EngineSessionIdentifier& /*identifier*/) override { throw 7; }
};

TEST_F(IdentifierServerTest, SubscriberThrowingANonStandardExceptionIsReportedAndTheNextOneStillHearsIt) {
  mServer->subscribe(std::make_shared<IntThrowingIdentifierClient>());
  subscribe("S");
  connect();

  kalmisim::fireStateChanged(1, 15);
  activeobject::waitAllIdle();

  // The throwing client records nothing, so this one line belongs to S.
  EXPECT_EQ(published().size(), 1u);
  // An int carries no message, so a fixed text is reported in its place.
  EXPECT_EQ(mCapture.diagTexts(), std::vector<std::string>{"unknown exception"});
  disconnect();
}

// The flags outlive the listener: after reconnecting, the printer is still up.
TEST_F(IdentifierServerTest, PowerFlagsPersistAcrossDisconnection) {
  connect();
  subscribe("S");
  kalmisim::fireStateChanged(1, 15);
  activeobject::waitAllIdle();
  disconnect();

  // Registers the same server object anew. If connecting put the flags back to their starting
  // values, the printer would count as down and the next 15 would publish a second identifier.
  connect();
  kalmisim::fireStateChanged(1, 15);
  activeobject::waitAllIdle();

  EXPECT_EQ(published().size(), 1u);
  disconnect();
}

}  // namespace
