#pragma once
// One transcript record as the panel reads it: the kind, the words naming who
// acted (a client line's handle and role, a cross line's connector), the
// operation, the arguments and the result as values of the notation, and the
// record's place among all records.

#include <optional>
#include <string>
#include <vector>

#include "simcore/notation.h"

namespace zelksim {

struct PanelRecord {
  std::string kind;
  std::vector<std::string> actor;
  std::string operation;
  std::vector<simcore::Value> arguments;
  std::optional<simcore::Value> result;
  long long sequence = 0;
};

}  // namespace zelksim
