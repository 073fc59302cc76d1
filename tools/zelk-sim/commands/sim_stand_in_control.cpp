#include "sim_stand_in_control.h"

#include <algorithm>
#include <stdexcept>

#include "registry/stand_ins.h"
#include "sim_command_line.h"
#include "sim_did_you_mean.h"

namespace zelksim {

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::string oneOf(const CommandLine& command, size_t index, const std::vector<std::string>& names,
                  const std::string& what) {
  const std::string& word = command.word(index, what);
  if (std::find(names.begin(), names.end(), word) == names.end()) {
    command.fail("\"" + word + "\" is no " + what + " here; expected one of: " + joined(names) +
                 didYouMean(word, names));
  }
  return word;
}

namespace {

// Unknown words raise std::logic_error, which runControl does not turn into a usage error: they
// are passed in by the calling code as the name of a switch, not picked from the operations a user
// may type.
const simcore::StandIn::FailureSwitch& switchOf(const std::string& words) {
  const simcore::StandIn::FailureSwitch* failures = registry::failureSwitch(words);
  if (failures == nullptr) throw std::logic_error("no stand-in has the failure switch \"" + words + "\"");
  return *failures;
}

}  // namespace

const std::vector<std::string>& failureOperations(const std::string& words) { return switchOf(words).operations(); }

std::string failureReference(const std::string& words) {
  std::vector<simcore::Signature> signatures;
  for (const std::string& operation : failureOperations(words)) {
    signatures.push_back({operation, {"\"MESSAGE\""}, {"\"refused\""}});
  }
  return operationReference(words + " fail OPERATION \"MESSAGE\" (every operation it can fail)", words + " fail ",
                            signatures);
}

ReferenceEntry failureEntry(const std::string& command, const std::string& words) {
  // For "cross" and "printer" the switch is "cross printer" and the entry is named "printer fail";
  // for "power" alone they are "power" and "fail".
  const std::string switchWords = words.empty() ? command : command + ' ' + words;
  return {words.empty() ? "fail" : words + " fail", [switchWords] { return failureReference(switchWords); }};
}

Action prepareFailure(const CommandLine& command, size_t index, const std::string& words, const std::string& synopsis,
                      const std::string& what) {
  const simcore::StandIn::FailureSwitch& failureSwitch = switchOf(words);
  // With the operation at index 1, the line has 3 arguments, or 4 with once.
  command.requireArgs(index + 2, index + 3, synopsis);
  const std::string operation = oneOf(command, index, failureSwitch.operations(), what);
  const bool off = command.token(index + 1, "a message or off") == "off";
  std::string message;
  simcore::Failing failing = simcore::Failing::UntilCleared;
  if (off) {
    // Narrows the count accepted above, so that off followed by once is refused.
    command.requireArgs(index + 2, index + 2, synopsis);
  } else {
    message = command.quoted(index + 1, "a message or off");
    if (command.argCount() == index + 3) {
      const std::string& how = command.word(index + 2, "once");
      if (how != "once") command.fail("once expected after the message, got " + how);
      failing = simcore::Failing::Once;
    }
  }
  // The switch is captured by reference and must outlive the action; everything else is copied.
  return [name = command.name(), operation, off, message, failing, &failureSwitch](SimContext&) {
    runControl(name, [&] {
      if (off) {
        failureSwitch.clear(operation);
      } else {
        failureSwitch.set(operation, message, failing);
      }
    });
  };
}

}  // namespace zelksim
