// The stand-in's entry in the list of stand-ins (simcore/stand_in.h).

#include "simcore/stand_in.h"
#include "tovi/control.h"

namespace tovisim {
namespace {

// One failure switch per library, its lines beginning "tovi LIBRARY".
std::vector<simcore::StandIn::FailureSwitch> failureSwitches() {
  std::vector<simcore::StandIn::FailureSwitch> out;
  for (const std::string& library : libraries()) {
    out.push_back({"tovi " + library, [library]() -> const std::vector<std::string>& { return operations(library); },
                   [library](const std::string& operation, const std::string& message, simcore::Failing failing) {
                     setFailure(library, operation, message, failing);
                   },
                   [library](const std::string& operation) { clearFailure(library, operation); }});
  }
  return out;
}

}  // namespace

const simcore::StandIn& standIn() {
  static const simcore::StandIn table{
      "tovi",
      {{"tovi", {"library"}}},
      {{"tovi", "tovi", "Tovi libraries"}},
      failureSwitches(),
      resetEngine,
      reset,
      "",
      nullptr,
      {},
  };
  return table;
}

}  // namespace tovisim
