// The stand-in's entry in the list of stand-ins (simcore/stand_in.h).

#include "simcore/stand_in.h"
#include "billing/control.h"

namespace billingsim {

const simcore::StandIn& standIn() {
  static const simcore::StandIn table{
      "billing",
      {{"billing", {}}},
      {{"billing", "billing", "billing connector"}},
      {{"billing", operations, setFailure, clearFailure}},
      reset,
      reset,
      "",
      nullptr,
      {},
  };
  return table;
}

}  // namespace billingsim
