#include "sim_event_threads.h"

#include <utility>

#include "brundi/control.h"
#include "configconnector/control.h"
#include "kalmi/control.h"
#include "wolt/control.h"

namespace zelksim {
namespace {

using ThreadOf = simcore::EventThread& (*)();

// Holds functions, not threads, so listing the names calls none of them.
const std::vector<std::pair<std::string, ThreadOf>>& threads() {
  static const std::vector<std::pair<std::string, ThreadOf>> table = {
      {"engine", configsim::eventThread},
      {"cross", woltsim::eventThread},
      {"power", kalmisim::eventThread},
      {"system", brundisim::eventThread},
  };
  return table;
}

}  // namespace

const std::vector<std::string>& eventThreadNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& entry : threads()) out.push_back(entry.first);
    return out;
  }();
  return names;
}

simcore::EventThread* findEventThread(const std::string& name) {
  for (const auto& entry : threads()) {
    // Only the matching entry's function is called; the pointer refers to the thread it returns by
    // reference.
    if (entry.first == name) return &entry.second();
  }
  return nullptr;
}

}  // namespace zelksim
