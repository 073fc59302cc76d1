#pragma once
// A transcript record (simcore/record.h) as the panel reads it: the kind, the
// words naming who acted (a client line's handle and role), the operation,
// and the arguments and the result as values of the notation. A record that
// is only a line of text (an echo, a line the simulator wrote as text) gives
// its kind and nothing else: the panel never reads a line's text.

#include <optional>
#include <string>
#include <vector>

#include "simcore/notation.h"
#include "simcore/record.h"

namespace zelksim {

struct PanelRecord {
  std::string kind;
  std::vector<std::string> actor;
  std::string operation;
  std::vector<simcore::Value> arguments;  // those that are values of the notation
  std::optional<simcore::Value> result;   // what a call returned

  static PanelRecord of(const simcore::Record& record);
};

}  // namespace zelksim
