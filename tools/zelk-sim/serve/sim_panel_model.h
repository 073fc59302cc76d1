#pragma once
// What the panel shows, kept up to date record by record: for each client
// handle the printer and scanner state, the modules and which are offline,
// the consumables, the finishing and cleaning values, the counters, the
// session identifier, the servers it holds and the last value of every other
// callback; the settings read so far and the lifecycle steps the module
// confirmed. state() is that as one JSON object (the page's script draws it):
//
//   {"lifecycle": {"confirmed": ["connectModule", ...], "last": "..."},
//    "settings": {KEY: VALUE, ...},
//    "clients": {HANDLE: {"servers": {ROLE: VALUE}, "printer": {"state", "warmUpTime"},
//                         "scanner": {"state"}, "modules": {NAME: OFFLINE},
//                         "consumables": {NAME: {"value", "state", "from"}},
//                         "finishing": {...}, "cleaning": {...},
//                         "counters": {ROLE: {"billing", "day", "kestroMappings"}},
//                         "session": {...}, "other": {"ROLE OPERATION": VALUE}}}}
//
// Values are those of the JSON transcript (integers numbers, texts and <Name>
// references strings, records objects, lists arrays).
//
// Threads: not shared; its owner serialises apply() and state().

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim_panel_record.h"

namespace zelksim {

class PanelModel {
public:
  PanelModel();

  // Takes RECORD in; true when what the panel shows changed.
  bool apply(const PanelRecord& record);
  const nlohmann::json& state() const { return mState; }
  // The part of the state that the last apply() changed, as the keys leading
  // to it: {"lifecycle"}, {"settings"} or {"clients", HANDLE}.
  const std::vector<std::string>& changedPart() const { return mChanged; }

private:
  bool applyClient(const std::string& handle, const std::string& role, const PanelRecord& record);
  nlohmann::json& client(const std::string& handle);
  // Sets TARGET to VALUE; true when that changed it.
  static bool set(nlohmann::json& target, nlohmann::json value);

  nlohmann::json mState;
  std::vector<std::string> mChanged;
};

}  // namespace zelksim
