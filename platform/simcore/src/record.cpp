/*
 * Builds transcript records and renders them as text. A record holds either its separate words
 * (call, of) or a ready line (echo, ofLine), and text() takes the ready line whenever it is not
 * empty. returning() and throwing() add the outcome to either form and return the record itself,
 * so that they can be chained.
 */
#include "simcore/record.h"

namespace simcore {

Record Record::call(std::string kind, std::vector<std::string> actor, std::string operation,
                    std::vector<std::string> arguments) {
  Record record;
  record.kind = std::move(kind);
  record.actor = std::move(actor);
  record.operation = std::move(operation);
  record.arguments = std::move(arguments);
  return record;
}

Record Record::of(std::string kind, std::vector<std::string> arguments) {
  return call(std::move(kind), {}, "", std::move(arguments));
}

Record Record::echo(const std::string& command) {
  Record record;
  record.kind = "step";
  record.line = "> " + command;
  return record;
}

Record Record::ofLine(std::string text) {
  Record record;
  // Without a space, find gives npos and the whole text becomes the kind. Read before TEXT is
  // moved away.
  record.kind = text.substr(0, text.find(' '));
  record.line = std::move(text);
  return record;
}

Record& Record::returning(std::string resultText) {
  outcome = Outcome::Returned;
  result = std::move(resultText);
  return *this;
}

Record& Record::throwing(std::string message) {
  outcome = Outcome::Threw;
  result = std::move(message);
  return *this;
}

// Throws std::out_of_range when there is no argument I.
Value Record::argument(std::size_t i) const { return parseValue(arguments.at(i)); }

std::string Record::command() const { return line.compare(0, 2, "> ") == 0 ? line.substr(2) : line; }

std::string Record::text() const {
  std::string out;
  out.reserve(96);
  if (line.empty()) {
    out += kind;
    const auto add = [&out](const std::string& word) { out.append(" ").append(word); };
    for (const std::string& word : actor) add(word);
    if (!operation.empty()) add(operation);
    for (const std::string& argument : arguments) add(argument);
  } else {
    out += line;
  }
  if (outcome == Outcome::Returned) out.append(" -> ").append(result);
  if (outcome == Outcome::Threw) out.append(" -> throw ").append(formatText(result));
  // Kind "client", operation "print", argument "1", result "true" and thread "engine" give "client
  // print 1 -> true [on engine]".
  if (line.empty() && kind == "client" && !thread.empty()) out.append(" [on ").append(thread).append("]");
  return out;
}

}  // namespace simcore
