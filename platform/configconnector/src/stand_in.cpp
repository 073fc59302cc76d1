// The stand-in's entry in the list of stand-ins (simcore/stand_in.h).

#include "simcore/stand_in.h"
#include "configconnector/control.h"

namespace configsim {

const simcore::StandIn& standIn() {
  // Built on the first call and shared by every later one. The language initialises a
  // function-local static once, even when several threads arrive together, so callers may keep the
  // returned reference and need no lock to obtain it.
  static const simcore::StandIn table{
      "configconnector",
      {{"engine", {}}, {"connector", {}}},
      {{"engine", "engine", "config connector"}, {"connector", "engine", "config connector"}},
      {{"engine", serverOperations, setFailure, clearFailure},
       {"connector", connectorOperations, setConnectorFailure, clearConnectorFailure}},
      resetEngine,
      reset,
      "engine",
      eventThread,
      {{"config client", eventOperations, bindEvent}},
  };
  return table;
}

}  // namespace configsim
