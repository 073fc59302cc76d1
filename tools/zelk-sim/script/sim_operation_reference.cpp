#include "sim_operation_reference.h"

#include "sim_usage_error.h"

namespace zelksim {

std::string operationReference(const std::string& heading, const std::string& prefix,
                               const std::vector<simcore::Signature>& signatures) {
  std::string text = heading + ":\n";
  if (signatures.empty()) return text + "  (none)\n";
  for (const simcore::Signature& signature : signatures) {
    text += "  " + signature.synopsis() + "\n    " + prefix + signature.example() + '\n';
  }
  return text;
}

void noReference(const std::string& words, const std::string& choices) {
  throw UsageError("help: no reference of operations for \"" + words + "\"; there is one for " + choices);
}

}  // namespace zelksim
