// The dispatch of `client H call`: arguments reach the operation in its
// parameter types, client arguments are the handle's own recording clients,
// results are written in the notation, and the settings server obtained
// through the central server is the one the settings commands keep.

#include "sim_server_roles.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim_context.h"
#include "sim_settings_state.h"
#include "sim_transcript.h"
#include "sim_usage_error.h"
#include "tovi/ITovi.h"
#include "tovitest/fake_tovi.h"

namespace {

using simcore::parseValue;
using simcore::Value;

// Writes down the calls it gets as text, so that a test can compare the operation, the converted
// arguments and the order at once. getEiItemList is left out of that record, which is why the test
// below makes four calls and expects three entries.
class FakeEi : public tovi::IEiServer {
public:
  void setEiItem(const std::string& resource, const std::string& item, std::int32_t value) override {
    calls.push_back("setEiItem " + resource + " " + item + " " + std::to_string(value));
  }
  void setEiItemList(const std::string& resource, const std::string& item, const tovi::ItemValueList& list) override {
    // Only the number of values is kept: [1,2,3] is recorded as 3.
    calls.push_back("setEiItemList " + resource + " " + item + " " + std::to_string(list.getValues().size()));
  }
  std::int32_t getEiItem(const std::string& resource, const std::string& item) override {
    calls.push_back("getEiItem " + resource + " " + item);
    return -7;
  }
  tovi::ItemValueList getEiItemList(const std::string&, const std::string&) override {
    return tovi::ItemValueList({1, 2});
  }
  std::vector<std::string> calls;
};

// Keeps the clients it is given, so that a test can compare them with the handle's own; the other
// operations do nothing or return fixed values.
class FakeCounters : public tovi::ICounterServer {
public:
  void subscribe(std::int32_t reserved, std::shared_ptr<tovi::ICounterClient> client) override {
    subscribed.push_back(client);
    reservedSeen = reserved;
  }
  void resetDayCounters() override {}
  tovi::CombinedCounters getCounters() override { return {}; }
  void increaseCounter(tovi::CounterId, std::int32_t) override {}
  void setKestroCounterMappings(const std::vector<tovi::KestroCounterMapping>&) override {}
  std::vector<std::int32_t> getAllAvailableKestroCounterIds() override { return {101, 102}; }
  std::vector<tovi::KestroTotalCounter> getKestroTotalCounters() override { return {}; }
  std::vector<std::shared_ptr<tovi::ICounterClient>> subscribed;
  // Starts at a value the tests do not pass, so that the 0 of the last subscribe shows that the
  // argument arrived.
  std::int32_t reservedSeen = -1;
};

// Answers each key with the value "v", in the order asked, so the written result shows both that
// the keys arrived and how an item is written.
class FakeSettings : public tovi::ISettings {
public:
  std::vector<tovi::SettingItem> getSetting(const std::vector<std::string>& keys) override {
    std::vector<tovi::SettingItem> items;
    for (const std::string& key : keys) {
      tovi::SettingItem item;
      item.setKey(key);
      item.setValue("v");
      items.push_back(item);
    }
    return items;
  }
  void setSetting(const std::vector<tovi::SettingItem>&) override {}
  tovi::PossibleValues getPossibleValues(const std::string&) override { return {}; }
};

// A central server that hands out a settings server and a printer counter
// server, and counts the settings servers it handed out.
std::shared_ptr<tovitest::FakeTovi> makeTovi() {
  auto tovi = std::make_shared<tovitest::FakeTovi>();
  tovi->settings = std::make_shared<FakeSettings>();
  // No tray server is set here; a test relies on that to see a missing server written as null.
  tovi->printerCounters = std::make_shared<FakeCounters>();
  return tovi;
}

// The texts are in the notation, so a string argument carries its own quotes: "\"/r\"" is the
// string /r, while "5" is a number.
std::vector<Value> values(const std::vector<std::string>& texts) {
  std::vector<Value> out;
  for (const std::string& text : texts) out.push_back(parseValue(text));
  return out;
}

// Gives each test a fresh handle and context. The central server is registered through static
// functions and outlives the fixture, so the destructor removes it; otherwise a test that expects
// none would find the one of the test before.
class ServerCalls : public ::testing::Test {
protected:
  ~ServerCalls() override { tovi::ITovi::UnregisterServer(); }

  zelksim::CallResult call(const std::string& role, const std::string& operation,
                           const std::vector<std::string>& args) {
    // The call is prepared from the role, operation and arguments first and then run on the handle
    // and context. Both happen in this one expression, so an exception from either stage reaches
    // the test.
    return zelksim::prepareServerCall(role, operation, values(args))(handle, context);
  }

  // The order of these members matters: the transcript is built on the stream and the context on
  // the transcript, and they are destroyed in reverse.
  std::ostringstream out;
  zelksim::Transcript transcript{out, zelksim::Transcript::Format::Text};
  zelksim::SimContext context{transcript, nullptr};
  zelksim::ClientHandle handle{"A"};
};

TEST_F(ServerCalls, PassArgumentsInTheirTypesAndWriteTheResult) {
  const auto ei = std::make_shared<FakeEi>();
  handle.keep<tovi::IEiServer>("ei", ei);

  const zelksim::CallResult got = call("ei", "getEiItem", {"\"/printer\"", "\"waxMode\""});
  EXPECT_TRUE(got.hasResult);
  EXPECT_EQ(got.text, "-7");
  // An operation that returns void has no result, unlike one whose result happens to be empty or
  // null.
  EXPECT_FALSE(call("ei", "setEiItem", {"\"/r\"", "\"i\"", "5"}).hasResult);
  call("ei", "setEiItemList", {"\"/r\"", "\"i\"", "[1,2,3]"});
  EXPECT_EQ(call("ei", "getEiItemList", {"\"/r\"", "\"i\""}).text, "[1,2]");
  EXPECT_EQ(ei->calls,
            (std::vector<std::string>{"getEiItem /printer waxMode", "setEiItem /r i 5", "setEiItemList /r i 3"}));
}

TEST_F(ServerCalls, FillClientArgumentsWithTheHandlesClientOfTheCalledRole) {
  const auto counters = std::make_shared<FakeCounters>();
  handle.keep<tovi::ICounterServer>("counters-scanner", counters);

  // One argument for an operation with two parameters: the client is not written in the call but
  // filled in from the handle.
  call("counters-scanner", "subscribe", {"3"});
  call("counters-scanner", "subscribe", {"0"});

  ASSERT_EQ(counters->subscribed.size(), 2u);
  EXPECT_EQ(counters->reservedSeen, 0);
  // One client per role, the same object each time.
  EXPECT_EQ(counters->subscribed[0], counters->subscribed[1]);
  // The fake received the client as its interface; the cast leads back to the recording class, so
  // that it can be compared with the handle's client for the same role.
  EXPECT_EQ(std::dynamic_pointer_cast<simclients::RecordingClient>(counters->subscribed[0]),
            handle.client("counters-scanner"));
  EXPECT_EQ(call("counters-scanner", "getAllAvailableKestroCounterIds", {}).text, "[101,102]");
}

TEST_F(ServerCalls, NeedTheServerOfTheirRole) {
  EXPECT_THROW(call("ei", "getEiItem", {"\"/r\"", "\"i\""}), zelksim::UsageError);
  // A role kept with a null server counts as a role without one and ends in the same error.
  handle.keep<tovi::IEiServer>("ei", nullptr);
  EXPECT_THROW(call("ei", "getEiItem", {"\"/r\"", "\"i\""}), zelksim::UsageError);
  EXPECT_THROW(call("session", "releaseServers", {}), zelksim::UsageError);
  EXPECT_THROW(call("tovi", "getTrayServer", {"0"}), zelksim::UsageError);  // no central server
}

TEST_F(ServerCalls, WriteServerResultsAsObjectReferences) {
  const auto tovi = makeTovi();
  tovi::ITovi::RegisterServer(tovi);
  // The operation returns an interface pointer, but the text names the class of the object behind
  // it.
  EXPECT_EQ(call("tovi", "getPrinterBillingCounterServer", {"0"}).text, "<FakeCounters>");
  EXPECT_EQ(call("tovi", "getTrayServer", {"0"}).text, "null");
}

// The central server hands out its settings server once: the settings
// commands must use the one a scenario obtained, and obtain one only when
// none was obtained before.
TEST_F(ServerCalls, KeepTheSettingsServerObtainedFromTheCentralServer) {
  const auto tovi = makeTovi();
  tovi::ITovi::RegisterServer(tovi);

  const zelksim::CallResult got = call("tovi", "getSettingsServer", {"0"});
  EXPECT_EQ(got.text, "<FakeSettings>");
  // any_cast throws unless the value holds exactly this type, so the result must be kept as a
  // pointer to the interface; a pointer to FakeSettings would fail here.
  const auto obtained = std::any_cast<std::shared_ptr<tovi::ISettings>>(got.value);
  EXPECT_EQ(context.state<zelksim::SettingsState>().server(), obtained);
  EXPECT_EQ(call("settings", "getSetting", {"[\"k\"]"}).text, "[{key=\"k\",value=\"v\"}]");
  // Still 1 after the call, the state's server() and the settings command: the last two used the
  // server that the first obtained.
  EXPECT_EQ(tovi->settingsServersHandedOut, 1);
}

TEST_F(ServerCalls, ObtainTheSettingsServerOnceOnFirstUse) {
  const auto tovi = makeTovi();
  tovi::ITovi::RegisterServer(tovi);
  zelksim::SettingsState& settings = context.state<zelksim::SettingsState>();
  // Whichever side is evaluated first obtains the server and the other gets the kept one; were it
  // obtained twice, the count below would be 2.
  EXPECT_EQ(settings.server(), settings.server());
  EXPECT_EQ(tovi->settingsServersHandedOut, 1);
}

// A second lifecycle registers another central server: the settings
// commands follow it and obtain its settings server, once.
TEST_F(ServerCalls, FollowTheCentralServerRegisteredNow) {
  const auto first = makeTovi();
  tovi::ITovi::RegisterServer(first);
  zelksim::SettingsState& settings = context.state<zelksim::SettingsState>();
  const std::shared_ptr<tovi::ISettings> firstSettings = settings.server();

  const auto second = makeTovi();
  // Replaces the first central server with no UnregisterServer in between, so the state has to
  // notice the change by itself when it is next asked.
  tovi::ITovi::RegisterServer(second);
  const std::shared_ptr<tovi::ISettings> secondSettings = settings.server();
  // The earlier settings object is still held by the test, so the new one cannot have got the same
  // address by chance.
  EXPECT_NE(secondSettings, firstSettings);
  EXPECT_EQ(settings.server(), secondSettings);
  EXPECT_EQ(first->settingsServersHandedOut, 1);
  EXPECT_EQ(second->settingsServersHandedOut, 1);

  const auto third = makeTovi();
  tovi::ITovi::RegisterServer(third);
  // The other way round from the second server: here the scenario obtains the settings server
  // first, and the state must take over that object instead of asking again, which would make the
  // count 2.
  const zelksim::CallResult got = call("tovi", "getSettingsServer", {"0"});
  EXPECT_EQ(settings.server(), std::any_cast<std::shared_ptr<tovi::ISettings>>(got.value));
  EXPECT_EQ(third->settingsServersHandedOut, 1);
}

// After the host's termination no central server is registered: the
// settings server kept goes on answering until a new central server is
// registered, whose own settings server the commands then obtain.
TEST_F(ServerCalls, KeepTheLastSettingsServerWhileNoCentralServerIsRegistered) {
  zelksim::SettingsState& settings = context.state<zelksim::SettingsState>();
  // The error needs both conditions. Further down the central server is gone too, but a settings
  // server has been kept and is returned.
  EXPECT_THROW(settings.server(), zelksim::UsageError);  // none registered, none kept

  const auto first = makeTovi();
  tovi::ITovi::RegisterServer(first);
  const std::shared_ptr<tovi::ISettings> firstSettings = settings.server();
  tovi::ITovi::UnregisterServer();
  EXPECT_EQ(settings.server(), firstSettings);
  EXPECT_EQ(call("settings", "getSetting", {"[\"k\"]"}).text, "[{key=\"k\",value=\"v\"}]");

  const auto second = makeTovi();
  tovi::ITovi::RegisterServer(second);
  const std::shared_ptr<tovi::ISettings> secondSettings = settings.server();
  // The kept server is a fallback only: once another central server is registered, the old one
  // must no longer be used.
  EXPECT_NE(secondSettings, firstSettings);
  EXPECT_EQ(second->settingsServersHandedOut, 1);
  EXPECT_EQ(first->settingsServersHandedOut, 1);
}

TEST(ServerRoles, CallReachesEveryRoleOfGetButDfd) {
  for (const std::string& role : zelksim::getRoles()) {
    EXPECT_EQ(zelksim::isCallRole(role), role != "dfd") << role;
  }
  // Checked by name, so that these three roles are covered whether or not getRoles lists them.
  for (const char* role : {"session", "tovi", "settings"}) EXPECT_TRUE(zelksim::isCallRole(role)) << role;
}

// A sample of operations of each interface, so that a table left short shows.
TEST(ServerRoles, KnowTheOperationsOfEachInterface) {
  // The number of operations for each role: counters-printer has 7, the seven operations
  // FakeCounters overrides, and ei has the 4 of FakeEi. An operation added to or taken from a
  // table needs its number changed here. The tray role is known but has none, so its list is
  // empty.
  const std::vector<std::pair<std::string, std::size_t>> counts = {
      {"printer", 14}, {"scanner", 1},     {"finishing", 6},
      {"cleaning", 4}, {"consumables", 2}, {"counters-printer", 7},
      {"serial", 3},   {"ei", 4},          {"colorcalibration", 17},
      {"backup", 3},   {"swdl", 2},        {"maintenance", 2},
      {"session", 13}, {"tovi", 10},       {"settings", 3},
      {"tray", 0}};
  for (const auto& entry : counts) {
    EXPECT_EQ(zelksim::callOperations(entry.first).size(), entry.second) << entry.first;
  }
}

}  // namespace
