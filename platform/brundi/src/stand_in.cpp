// The stand-in's entry in the list of stand-ins (simcore/stand_in.h).

#include "simcore/stand_in.h"
#include "brundi/control.h"

namespace brundisim {

const simcore::StandIn& standIn() {
  static const simcore::StandIn table{
      "brundi",
      {{"system", {}}},
      {{"system", "system", "system state manager"}},
      {{"system", operations, setFailure, clearFailure}},
      resetEngine,
      reset,
      "system",
      eventThread,
      {},
  };
  return table;
}

}  // namespace brundisim
