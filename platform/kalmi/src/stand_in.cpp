// The stand-in's entry in the list of stand-ins (simcore/stand_in.h).

#include "simcore/stand_in.h"
#include "kalmi/control.h"

namespace kalmisim {

const simcore::StandIn& standIn() {
  static const simcore::StandIn table{
      "kalmi",
      {{"power", {}}},
      {{"power", "power", "power control manager"}},
      {{"power", operations, setFailure, clearFailure}},
      resetEngine,
      reset,
      "power",
      eventThread,
      {},
  };
  return table;
}

}  // namespace kalmisim
