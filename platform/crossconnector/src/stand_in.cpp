// The stand-in's entry in the list of stand-ins (simcore/stand_in.h).

#include "simcore/stand_in.h"
#include "wolt/control.h"

namespace woltsim {
namespace {

// The failure switch of ENGINE's connector, whose lines begin with WORDS.
simcore::StandIn::FailureSwitch failuresOf(Engine engine, const char* words) {
  return {words, operations,
          [engine](const std::string& operation, const std::string& message, simcore::Failing failing) {
            setFailure(engine, operation, message, failing);
          },
          [engine](const std::string& operation) { clearFailure(engine, operation); }};
}

}  // namespace

const simcore::StandIn& standIn() {
  static const simcore::StandIn table{
      "crossconnector",
      {{"cross", {"connector"}}},
      {{"cross printer", "crossPrinter", "printer cross connector"},
       {"cross scanner", "crossScanner", "scanner cross connector"}},
      {failuresOf(Engine::Printer, "cross printer"), failuresOf(Engine::Scanner, "cross scanner")},
      resetEngine,
      reset,
      "cross",
      eventThread,
      {{"cross observer", eventOperations, bindEvent}},
  };
  return table;
}

}  // namespace woltsim
