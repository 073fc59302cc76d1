// The stand-in's entry in the list of stand-ins (simcore/stand_in.h).

#include "simcore/stand_in.h"
#include "sorn/control.h"

namespace sornsim {

const simcore::StandIn& standIn() {
  static const simcore::StandIn table{
      "sorn",
      {{"repo", {}}},
      {{"repo", "repo", "data repository"}},
      {{"repo", operations, setFailure, clearFailure}},
      reset,
      reset,
      "",
      nullptr,
      {},
  };
  return table;
}

}  // namespace sornsim
