/*
 * Feeds records to a PanelModel and checks the JSON state it builds from them. apply() takes one
 * record and returns whether the state changed, state() gives the whole JSON, and changedPart()
 * gives the keys leading to what the last change touched. A table of cases pins down where a
 * record lands. Two further tests cover repeated updates of the same entry and records that must
 * leave the state alone.
 */
#include "sim_panel_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelksim {
namespace {

using Json = nlohmann::json;

// Arguments and result are given as text and go through simcore::parseValue, so a case can write
// {state=3,warmUpTime=120} or a bare connectModule. A string that belongs in quotes needs them
// inside the text, as in R"("toner")".
PanelRecord record(std::string kind, std::vector<std::string> actor, std::string operation,
                   const std::vector<std::string>& arguments, const char* result = nullptr) {
  PanelRecord made;
  made.kind = std::move(kind);
  made.actor = std::move(actor);
  made.operation = std::move(operation);
  for (const std::string& argument : arguments) made.arguments.push_back(simcore::parseValue(argument));
  // Without a result text the field stays as PanelRecord sets it up by default; of the table's
  // cases, countersRead is the one that passes a result.
  if (result != nullptr) made.result = simcore::parseValue(result);
  return made;
}

struct ModelCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  PanelRecord record;
  const char* pointer;  // where the record shows in the state
  const char* shown;    // as JSON
};

class PanelModelShows : public testing::TestWithParam<ModelCase> {};

// Each case starts from a fresh model, so the pointer can exist only because of the one record
// applied. If it is missing, at() throws and the test fails.
TEST_P(PanelModelShows, TheRecordWhereThePanelDrawsIt) {
  PanelModel model;
  EXPECT_TRUE(model.apply(GetParam().record));
  EXPECT_EQ(model.state().at(Json::json_pointer(GetParam().pointer)), Json::parse(GetParam().shown))
      << model.state().dump(2);
  std::string part;
  for (const std::string& key : model.changedPart()) part += "/" + key;
  // rfind with start 0 can match only at the beginning, so this asks whether the changed part is
  // the pointer itself or one of its parents. For "/clients/A/printer", "/clients/A" would pass
  // and "/clients/A/printer/state" would not.
  EXPECT_EQ(std::string(GetParam().pointer).rfind(part, 0), 0u) << "changed " << part;
  EXPECT_FALSE(model.apply(GetParam().record)) << "the same record again changes nothing";
}

// The first element is the key under /clients. The second names the part of that client, which
// picks the section or, for consumables, ends up as the "from" value.
const std::vector<std::string> kA = {"A", "printer"};

// The operation shapes the key too: cleaningValueAChanged loses "Changed" and lands at
// cleaningValueA, while outputLocationStatusChanged also gets its first argument appended, giving
// "outputLocationStatus tray1". An operation without a section of its own keeps its full name
// under "other", after the actor's part. The setting case compares the whole /settings object
// because its key "rem:/a" holds a slash, which a JSON pointer would read as a separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelModelShows,
    testing::Values(
        ModelCase{"lifecycle", record("host", {}, "confirm", {"connectModule"}), "/lifecycle",
                  R"({"confirmed":["connectModule"],"last":"connectModule"})"},
        ModelCase{"printer", record("client", kA, "printEngineStateChanged", {"{state=3,warmUpTime=120}"}),
                  "/clients/A/printer", R"({"state":3,"warmUpTime":120})"},
        ModelCase{"scanner", record("client", {"B", "scanner"}, "scannerStateChanged", {"4"}), "/clients/B/scanner",
                  R"({"state":4})"},
        ModelCase{"module", record("client", kA, "moduleStatusChanged", {R"({name="stacker",offline=true})"}),
                  "/clients/A/modules", R"({"stacker":true})"},
        ModelCase{"consumable", record("client", kA, "consumableStateChanged", {R"("toner")", "3", "{value=2}"}),
                  "/clients/A/consumables/toner", R"({"value":3,"state":2,"from":"printer"})"},
        ModelCase{"finishingConsumable",
                  record("client", {"A", "finishing"}, "finishingConsumableStateChanged",
                         {R"("staples")", "1", "{value=1}"}),
                  "/clients/A/consumables/staples", R"({"value":1,"state":1,"from":"finishing"})"},
        ModelCase{"finishingNamed",
                  record("client", {"A", "finishing"}, "outputLocationStatusChanged", {R"("tray1")", "{value=2}"}),
                  "/clients/A/finishing/outputLocationStatus tray1", R"({"value":2})"},
        ModelCase{"cleaning", record("client", {"A", "cleaning"}, "cleaningValueAChanged", {"5"}),
                  "/clients/A/cleaning/cleaningValueA", "5"},
        ModelCase{
            "countersChanged",
            record(
                "client", {"A", "counters-printer"}, "countersChanged",
                {R"({billing=[{id=200,value=110,billableMeterName="101",userVisible=true}],day=[],kestroMappings=[]})"}),
            "/clients/A/counters/counters-printer/billing/0",
            R"({"id":200,"value":110,"billableMeterName":"101","userVisible":true})"},
        ModelCase{"countersRead",
                  record("result", {"A", "counters-scanner"}, "getCounters", {},
                         "{billing=[{id=4,value=7}],day=[],kestroMappings=[]}"),
                  "/clients/A/counters/counters-scanner/billing/0/value", "7"},
        ModelCase{"session",
                  record("client", {"A", "sessionid"}, "engineSessionIdentifierChanged",
                         {"{data1=1,data2=2,data3=3,data4=4}"}),
                  "/clients/A/session/data4", "4"},
        ModelCase{"server", record("got", kA, "", {"<ZelkPrinterStatus>"}), "/clients/A/servers/printer",
                  R"("<ZelkPrinterStatus>")"},
        ModelCase{"setting", record("setting", {}, "", {R"("rem:/a")", R"("de")"}), "/settings", R"({"rem:/a":"de"})"},
        ModelCase{"other", record("client", {"A", "swdl"}, "swdlProgressChanged", {"{busy=true,blocking=false}"}),
                  "/clients/A/other/swdl swdlProgressChanged", R"({"busy":true,"blocking":false})"}),
    [](const testing::TestParamInfo<ModelCase>& param) { return std::string(param.param.name); });

TEST(PanelModel, KeepsTheLatestValueOfEachThingAndEveryConfirmedStepOnce) {
  PanelModel model;
  model.apply(record("client", kA, "consumableStateChanged", {R"("toner")", "3", "{value=2}"}));
  // Same name, new values: toner goes from 3 to 100 in place, and apply() must report that as a
  // change.
  EXPECT_TRUE(model.apply(record("client", kA, "consumableStateChanged", {R"("toner")", "100", "{value=0}"})));
  EXPECT_EQ(model.state()["clients"]["A"]["consumables"]["toner"]["value"], 100);
  // The repeated connectModule must not be added to "confirmed" again, yet it still becomes
  // "last", so the two fields can disagree about which step is newest.
  for (const char* step : {"connectModule", "prepareModule", "connectModule"}) {
    model.apply(record("host", {}, "confirm", {step}));
  }
  EXPECT_EQ(model.state()["lifecycle"], Json::parse(R"({"confirmed":["connectModule","prepareModule"],
                                                        "last":"connectModule"})"));
}

TEST(PanelModel, RecordsThePanelDoesNotShowChangeNothing) {
  PanelModel model;
  // A copy, so that the comparison at the end is against the state before the loop whatever
  // state() returns.
  const Json before = model.state();
  // Kind and operation alone do not decide: printEngineStateChanged is shown when it has an
  // argument but is ignored here without one, and a "result" record is shown for getCounters but
  // not for getEiItem.
  for (const PanelRecord& other :
       {record("engine", {}, "registerClient", {"<ZelkPrinterStatus>"}), record("step", {}, "", {}),
        record("client", kA, "printEngineStateChanged", {}), record("trace", {}, "", {"2"}),
        record("result", {"A", "ei"}, "getEiItem", {}, "2")}) {
    EXPECT_FALSE(model.apply(other)) << other.kind;
  }
  EXPECT_EQ(model.state(), before);
}

}  // namespace
}  // namespace zelksim
