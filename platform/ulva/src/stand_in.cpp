// The stand-in's entry in the list of stand-ins (simcore/stand_in.h).

#include "simcore/stand_in.h"
#include "ulva/control.h"

namespace ulvasim {

const simcore::StandIn& standIn() {
  static const simcore::StandIn table{
      "ulva",
      {{"ulva", {}, false}},
      {{"ulva", "ulva", "Ulva library"}},
      {{"ulva", operations, setFailure, clearFailure}},
      reset,
      reset,
      "",
      nullptr,
      {},
  };
  return table;
}

}  // namespace ulvasim
