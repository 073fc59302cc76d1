/*
 * Folds transcript records, one at a time, into a single JSON object and tells for each whether it
 * altered anything. apply() sorts a record by its kind, notes in mChanged the keys of the part it
 * concerns, and passes client callbacks to applyClient(), which picks the slot by operation and
 * role. Values are written through set(), so one that arrives again unchanged counts as no change.
 * client() makes a handle's entry when a record first needs it, and the reference it returns is
 * written in place.
 */
#include "sim_panel_model.h"

#include <algorithm>
#include <utility>

#include "sim_json_line.h"

namespace zelksim {
namespace {

using Json = nlohmann::json;

// The value takes the way through JsonLine's text and is parsed back, so it has the form that
// JsonLine gives it.
Json toJson(const simcore::Value& value) { return Json::parse(JsonLine::fromValue(value)); }

// The arguments from FIRST on: one value as itself, several as a list.
Json argumentsFrom(const PanelRecord& record, std::size_t first) {
  // With FIRST 1 and two arguments, 2 == 1 + 1 and the second goes out bare; with nothing left
  // from FIRST on, the result is an empty list.
  if (record.arguments.size() == first + 1) return toJson(record.arguments[first]);
  Json values = Json::array();
  for (std::size_t i = first; i < record.arguments.size(); ++i) values.push_back(toJson(record.arguments[i]));
  return values;
}

// A finishing or cleaning callback's name on the panel: the operation
// without its "Changed", then the name of the thing it is about, if any
// ("outputLocationStatus tray1").
std::string valueLabel(const PanelRecord& record, std::size_t& first) {
  std::string label = record.operation;
  const std::string changed = "Changed";
  // The strict comparison leaves a bare "Changed" whole and keeps the subtraction from wrapping
  // below zero. "outputLocationStatusChanged" has 27 characters, so the last 7 are compared from
  // position 20 and then cut.
  if (label.size() > changed.size() && label.compare(label.size() - changed.size(), changed.size(), changed) == 0) {
    label.erase(label.size() - changed.size());
  }
  first = 0;
  // A leading text is a name only when a value follows it: ("tray1", 2) adds " tray1" to the label
  // and leaves 2 as the value, while a lone text is itself the value.
  if (record.arguments.size() > 1 && record.arguments[0].kind == simcore::Value::Kind::Text) {
    label += " " + record.arguments[0].text;
    first = 1;
  }
  return label;
}

bool isCounterRole(const std::string& role) { return role == "counters-printer" || role == "counters-scanner"; }

}  // namespace

// "last" starts as null and the others empty, so state() has its top-level shape before the first
// record.
PanelModel::PanelModel()
    : mState{{"lifecycle", {{"confirmed", Json::array()}, {"last", nullptr}}},
             {"settings", Json::object()},
             {"clients", Json::object()}} {}

bool PanelModel::set(Json& target, Json value) {
  // The comparison goes through nested objects and lists, so a record equal in all its parts is no
  // change.
  if (target == value) return false;
  target = std::move(value);
  return true;
}

Json& PanelModel::client(const std::string& handle) {
  Json& clients = mState["clients"];
  if (!clients.contains(handle)) {
    clients[handle] = {{"servers", Json::object()},
                       {"printer", nullptr},
                       {"scanner", nullptr},
                       {"modules", Json::object()},
                       {"consumables", Json::object()},
                       {"finishing", Json::object()},
                       {"cleaning", Json::object()},
                       {"counters", Json::object()},
                       {"session", nullptr},
                       {"other", Json::object()}};
  }
  return clients[handle];
}

bool PanelModel::apply(const PanelRecord& record) {
  const std::vector<simcore::Value>& args = record.arguments;
  if (record.kind == "host" && record.operation == "confirm" && !args.empty()) {
    // Set before the values are compared, so changedPart() tells something only after apply()
    // returned true.
    mChanged = {"lifecycle"};
    Json& lifecycle = mState["lifecycle"];
    const std::string step = args[0].text;
    bool changed = set(lifecycle["last"], step);
    Json& confirmed = lifecycle["confirmed"];
    // Each step is listed once, in the order of first confirmation. Confirming a, b, a leaves
    // ["a", "b"], yet the third still counts as a change because "last" goes from b to a.
    if (std::find(confirmed.begin(), confirmed.end(), step) == confirmed.end()) {
      confirmed.push_back(step);
      changed = true;
    }
    return changed;
  }
  if (record.kind == "setting" && args.size() == 2) {
    mChanged = {"settings"};
    return set(mState["settings"][args[0].text], toJson(args[1]));
  }
  if (record.actor.size() != 2 || record.actor[0].empty()) return false;
  const std::string& handle = record.actor[0];
  const std::string& role = record.actor[1];
  mChanged = {"clients", handle};
  if (record.kind == "got" && !args.empty()) return set(client(handle)["servers"][role], toJson(args.back()));
  if (record.kind == "result" && isCounterRole(role) && record.operation == "getCounters" && record.result) {
    return set(client(handle)["counters"][role], toJson(*record.result));
  }
  if (record.kind == "client") return applyClient(handle, role, record);
  return false;
}

bool PanelModel::applyClient(const std::string& handle, const std::string& role, const PanelRecord& record) {
  const std::vector<simcore::Value>& args = record.arguments;
  const std::string& operation = record.operation;
  // Tested before client() is called, so a callback without arguments makes no entry for its
  // handle.
  if (args.empty()) return false;
  Json& view = client(handle);
  if (operation == "printEngineStateChanged") return set(view["printer"], toJson(args[0]));
  if (operation == "scannerStateChanged") return set(view["scanner"], {{"state", toJson(args[0])}});
  if (operation == "moduleStatusChanged" && args[0].field("name") && args[0].field("offline")) {
    return set(view["modules"][args[0].field("name")->text], toJson(*args[0].field("offline")));
  }
  const bool consumable = operation == "consumableStateChanged" || operation == "finishingConsumableStateChanged";
  // The arguments are name, value and an object whose "value" field is the state; without that
  // field the state is null.
  if (consumable && args.size() == 3) {
    const simcore::Value* state = args[2].field("value");
    return set(view["consumables"][args[0].text],
               {{"value", toJson(args[1])}, {"state", state ? toJson(*state) : Json()}, {"from", role}});
  }
  // The same slot that a returned getCounters fills in apply(), so the later of the two stands.
  if (isCounterRole(role) && operation == "countersChanged") return set(view["counters"][role], toJson(args[0]));
  if (role == "sessionid") return set(view["session"], toJson(args[0]));
  if (role == "finishing" || role == "cleaning") {
    std::size_t first = 0;
    // valueLabel() sets first, so it has to run before argumentsFrom() reads it.
    const std::string label = valueLabel(record, first);
    return set(view[role][label], argumentsFrom(record, first));
  }
  // The role is part of the key, so two roles with a callback of the same name keep separate
  // values.
  return set(view["other"][role + " " + operation], argumentsFrom(record, 0));
}

}  // namespace zelksim
