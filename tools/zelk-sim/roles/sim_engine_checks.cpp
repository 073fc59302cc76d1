#include "sim_engine_checks.h"

#include <algorithm>
#include <stdexcept>

#include "registry/stand_ins.h"
#include "sim_did_you_mean.h"

namespace zelksim {
namespace {

using simcore::Value;

// Throws unless OPERATION is one of NAMES (the operations of WHAT).
void checkName(const std::vector<std::string>& names, const std::string& operation, const std::string& what) {
  if (std::find(names.begin(), names.end(), operation) != names.end()) return;
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  std::string list;
  for (const std::string& name : sorted) list += (list.empty() ? "" : ", ") + name;
  throw simcore::ParseError("\"" + operation + "\" is no " + what + " operation; expected one of: " + list +
                            didYouMean(operation, sorted));
}

// Runs a stand-in's own check; its rejection becomes the line's parse error.
template <class Check>
void standInCheck(Check check) {
  // Only std::invalid_argument is translated, keeping its text; exceptions of unrelated types pass
  // through unchanged.
  try {
    check();
  } catch (const std::invalid_argument& e) {
    throw simcore::ParseError(e.what());
  }
}

// The binding of OPERATION to ARGS by the stand-in whose table has the
// callback interface WHAT; an operation it does not know is told with the
// list of those it does.
std::function<void()> bindEvent(const std::string& what, const std::string& operation, const std::vector<Value>& args) {
  const simcore::StandIn::Events* events = registry::events(what);
  if (events == nullptr) throw std::logic_error("no stand-in fires " + what + " events");
  try {
    return events->bind(operation, args);
  } catch (const std::invalid_argument& e) {
    checkName(events->operations(), operation, what);
    throw simcore::ParseError(e.what());
  }
}

}  // namespace

void checkEngineAnswer(const std::string& operation, const std::vector<Value>& args, const Value& value) {
  checkName(configsim::serverOperations(), operation, "config server");
  standInCheck([&] { configsim::checkAnswer(operation, args, value); });
}

configsim::BoundEvent bindEngineEvent(const std::string& operation, const std::vector<Value>& args) {
  return bindEvent("config client", operation, args);
}

woltsim::BoundEvent bindCrossEvent(const std::string& operation, const std::vector<Value>& args) {
  return bindEvent("cross observer", operation, args);
}

void checkEngineEvent(const std::string& operation, const std::vector<Value>& args) {
  bindEngineEvent(operation, args);
}

void checkCrossEvent(const std::string& operation, const std::vector<Value>& args) { bindCrossEvent(operation, args); }

}  // namespace zelksim
