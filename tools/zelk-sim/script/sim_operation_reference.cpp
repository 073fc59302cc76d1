#include "sim_operation_reference.h"

#include <utility>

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

std::function<std::string(const std::vector<std::string>& words)> referenceOf(const std::string& command,
                                                                              std::vector<ReferenceEntry> entries) {
  return [command, entries = std::move(entries)](const std::vector<std::string>& words) {
    std::string asked;
    for (const std::string& word : words) asked += (asked.empty() ? "" : " ") + word;
    std::string choices;
    for (const ReferenceEntry& entry : entries) {
      if (entry.words == asked) return entry.text();
      choices += (choices.empty() ? "" : ", ") + command + ' ' + entry.words;
    }
    noReference(command + ' ' + asked, choices);
  };
}

}  // namespace zelksim
