#include "sim_engine_checks.h"

#include <algorithm>
#include <stdexcept>

#include "configconnector/control.h"
#include "sim_did_you_mean.h"
#include "wolt/control.h"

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

}  // namespace

void checkEngineAnswer(const std::string& operation, const std::vector<Value>& args, const Value& value) {
  checkName(configsim::serverOperations(), operation, "config server");
  standInCheck([&] { configsim::checkAnswer(operation, args, value); });
}

void checkEngineEvent(const std::string& operation, const std::vector<Value>& args) {
  checkName(configsim::eventOperations(), operation, "config client");
  standInCheck([&] { configsim::checkEvent(operation, args); });
}

void checkCrossEvent(const std::string& operation, const std::vector<Value>& args) {
  checkName(woltsim::eventOperations(), operation, "cross observer");
  standInCheck([&] { woltsim::checkEvent(operation, args); });
}

}  // namespace zelksim
