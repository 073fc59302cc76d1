#include "sim_line_record.h"

#include <cstddef>

namespace zelksim {
namespace {

// How many words after the kind name who acts.
std::size_t actorWords(const std::string& kind, const std::vector<std::string>& tokens) {
  if (kind == "client" || kind == "got") return 2;
  if (kind == "result") return tokens.size() > 1 && tokens[1] == "settings" ? 1 : 2;
  if (kind == "cross" || kind == "tovi") return 1;
  return 0;
}

bool hasOperation(const std::string& kind) { return kind != "got" && kind != "setting" && kind != "same"; }

}  // namespace

PanelRecord LineRecord::read(const std::string& line) {
  PanelRecord record;
  std::string text = line;
  // A client line's thread, " [on THREAD]", is no argument.
  const std::size_t thread = text.rfind(" [on ");
  if (thread != std::string::npos && text.back() == ']') text.erase(thread);
  std::vector<std::string> tokens;
  try {
    tokens = simcore::splitTokens(text);
  } catch (const simcore::ParseError&) {
    return record;
  }
  if (tokens.empty()) return record;
  record.kind = tokens[0];
  std::size_t next = 1;
  for (std::size_t i = 0; i < actorWords(record.kind, tokens) && next < tokens.size(); ++i) {
    record.actor.push_back(tokens[next++]);
  }
  if (hasOperation(record.kind) && next < tokens.size()) record.operation = tokens[next++];
  for (; next < tokens.size(); ++next) {
    try {
      if (tokens[next] == "->" && next + 1 < tokens.size()) {
        record.result = simcore::parseValue(tokens[next + 1]);
        break;
      }
      record.arguments.push_back(simcore::parseValue(tokens[next]));
    } catch (const simcore::ParseError&) {
      // A part such as a trace line's function name: not needed by the panel.
    }
  }
  return record;
}

}  // namespace zelksim
