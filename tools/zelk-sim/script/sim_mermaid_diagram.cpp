#include "sim_mermaid_diagram.h"

#include <algorithm>
#include <cctype>

#include "registry/stand_ins.h"
#include "sim_scenario_parser.h"
#include "simcore/notation.h"

namespace zelksim {
namespace {

// The participants of the simulator's own: the host, the module and the
// settings client. Those of the stand-ins come from their tables
// (simcore/stand_in.h): the words of the lines that call each.
const simcore::StandIn::Participant kOwn[] = {
    {"host", "host", "host"},
    {"module", "module", "Zelk module"},
    {"settings", "settings", "settings client"},
};

// The tokens from FIRST up to (not including) END, joined by blanks.
std::string joined(const std::vector<std::string>& tokens, size_t first, size_t end) {
  std::string text;
  for (size_t i = first; i < end && i < tokens.size(); ++i) {
    if (!text.empty()) text += ' ';
    text += tokens[i];
  }
  return text;
}

// The tokens of a line; none for one that does not split.
std::vector<std::string> tokensOf(const std::string& text) {
  try {
    return simcore::splitTokens(text);
  } catch (const simcore::ParseError&) {
    return {};
  }
}

bool isReference(const std::string& token) { return token.size() > 2 && token.front() == '<' && token.back() == '>'; }

// A byte that continues a UTF-8 character: a line never breaks before one,
// and it does not count as a character of its own.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// Where the line of TEXT that starts at START ends (the position after its
// last byte) for lines of at most WIDTH characters.
size_t lineEnd(const std::string& text, size_t start, size_t width) {
  size_t characters = 0;
  size_t lastBreak = std::string::npos;
  for (size_t i = start; i < text.size(); ++i) {
    if (isContinuation(text[i])) continue;
    if (characters == width) {
      if (text[i] == ' ') return i;
      return lastBreak == std::string::npos ? i : lastBreak;
    }
    ++characters;
    if (text[i] == ',') lastBreak = i + 1;
    if (text[i] == ' ' && i > start) lastBreak = i;
  }
  return text.size();
}

// Mermaid takes a text that starts with "wrap:" or "nowrap:" (after blanks
// and an optional ':') for a switch of its own line wrapping and drops the
// word; written as its entity code, the first character keeps it text.
bool startsWithWrapSwitch(const std::string& text) {
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return false;
  if (text[at] == ':') ++at;
  if (text.compare(at, 2, "no") == 0) at += 2;
  return text.compare(at, 5, "wrap:") == 0;
}

std::string withoutWrapSwitch(std::string text) {
  if (!startsWithWrapSwitch(text)) return text;
  const size_t first = text.find_first_not_of(' ');
  return text.replace(first, 1, "#" + std::to_string(static_cast<unsigned char>(text[first])) + ";");
}

}  // namespace

MermaidDiagram::MermaidDiagram() {
  for (const auto& own : kOwn) mNamed[own.words] = {own.id, own.label};
  for (const auto& participant : registry::participants()) {
    mNamed[participant.words] = {participant.id, participant.label};
    mStandIns.insert(participant.words);
  }
}

std::vector<std::string> MermaidDiagram::header() {
  std::vector<std::string> out{"sequenceDiagram"};
  use(mNamed["host"], out);
  use(mNamed["module"], out);
  return out;
}

std::vector<std::string> MermaidDiagram::record(const simcore::Record& record) {
  if (!record.line.empty()) return line(record.text());
  std::vector<std::string> tokens{record.kind};
  tokens.insert(tokens.end(), record.actor.begin(), record.actor.end());
  if (!record.operation.empty()) tokens.push_back(record.operation);
  tokens.insert(tokens.end(), record.arguments.begin(), record.arguments.end());
  if (record.outcome == simcore::Record::Outcome::Returned) tokens.insert(tokens.end(), {"->", record.result});
  if (record.outcome == simcore::Record::Outcome::Threw) {
    tokens.insert(tokens.end(), {"->", "throw", simcore::formatText(record.result)});
  }
  const std::string text = record.text();
  if (record.kind == "client" && !record.thread.empty()) tokens.push_back("[on " + record.thread + "]");
  return convert(tokens, text);
}

std::vector<std::string> MermaidDiagram::line(const std::string& text) {
  if (text.compare(0, 2, "> ") == 0) return echo(text);
  const std::vector<std::string> tokens = tokensOf(text);
  if (tokens.empty()) return note(mNamed["host"], text);
  return convert(tokens, text);
}

// The note with the step as written, then an arrow for each of its commands
// that calls the module or makes a library call back into it.
std::vector<std::string> MermaidDiagram::echo(const std::string& text) {
  std::vector<std::string> out{"  Note over " + mNamed["host"].id + "," + mNamed["module"].id + ": " +
                               label(text, kSpanLineWidth)};
  const std::string commands(ScenarioParser::withoutComment(text.substr(2)));
  for (const std::string& command : ScenarioParser::splitCommands(commands)) {
    const std::vector<std::string> arrow = stimulus(tokensOf(command));
    out.insert(out.end(), arrow.begin(), arrow.end());
  }
  return out;
}

std::vector<std::string> MermaidDiagram::stimulus(const std::vector<std::string>& tokens) {
  if (tokens.size() < 2) return {};
  const std::string& kind = tokens[0];
  const Participant& module = mNamed["module"];
  if (kind == "host" || kind == "settings") return arrow(mNamed[kind], "->>", module, joined(tokens, 1, tokens.size()));
  if (kind == "client" && tokens.size() >= 3) {
    const std::string& verb = tokens[2];
    if (verb == "call" && tokens.size() >= 5) {
      const std::string& role = tokens[3];
      const bool ofTheModule = role == "session" || role == "tovi" || role == "settings";
      return arrow(client(tokens[1]), "->>", ofTheModule ? module : serverOf(tokens[1], role),
                   joined(tokens, 4, tokens.size()));
    }
    if (verb == "register" || verb == "get" || verb == "subscribe" || verb == "release") {
      return arrow(client(tokens[1]), "->>", module, joined(tokens, 2, tokens.size()));
    }
    return {};
  }
  const std::string& what = tokens[1];
  if (kind == "engine" && (what == "event" || what == "swdlBusy" || what == "restoreBusy")) {
    return arrow(mNamed["engine"], "->>", module, joined(tokens, what == "event" ? 2 : 1, tokens.size()));
  }
  if (kind == "cross" && what == "event") {
    return arrow(mNamed["cross printer"], "->>", module, joined(tokens, 2, tokens.size()));
  }
  const bool isNumber = what.find_first_not_of("-0123456789") == std::string::npos;
  if ((kind == "power" && (isNumber || what == "second" || what == "request")) ||
      (kind == "system" && (what == "mode" || what == "request"))) {
    return arrow(mNamed[kind], "->>", module, joined(tokens, 0, tokens.size()));
  }
  return {};
}

std::vector<std::string> MermaidDiagram::convert(const std::vector<std::string>& tokens, const std::string& text) {
  const std::string& kind = tokens[0];
  const Participant& module = mNamed["module"];
  if (kind == "host" && tokens.size() >= 2) {
    return arrow(module, tokens[1] == "confirm" ? "->>" : "-->>", mNamed["host"], joined(tokens, 1, tokens.size()));
  }
  if (kind == "client" && tokens.size() >= 4) {
    return arrow(serverOf(tokens[1], tokens[2]), "->>", client(tokens[1]), joined(tokens, 2, tokens.size()));
  }
  if (kind == "got" && tokens.size() == 4) {
    if (isReference(tokens[3])) mServers[{tokens[1], tokens[2]}] = tokens[3].substr(1, tokens[3].size() - 2);
    return arrow(module, "-->>", client(tokens[1]), joined(tokens, 0, tokens.size()));
  }
  if (kind == "result" && tokens.size() >= 6 && tokens[4] == "->") {
    return arrow(serverOf(tokens[1], tokens[2]), "-->>", client(tokens[1]), joined(tokens, 3, tokens.size()));
  }
  if ((kind == "result" || kind == "setting") && tokens.size() >= 2) {
    return arrow(module, "-->>", mNamed["settings"], joined(tokens, kind == "result" ? 2 : 0, tokens.size()));
  }
  if (tokens.size() >= 3 && mStandIns.count(kind + " " + tokens[1]) != 0) {
    return call(mNamed[kind + " " + tokens[1]], tokens, 2);
  }
  if (mStandIns.count(kind) != 0 && tokens.size() >= 2) return call(mNamed[kind], tokens, 1);
  if (kind == "trace" && tokens.size() >= 3) {
    const std::string traced = tokens[2].substr(0, tokens[2].find("::"));
    const auto server = mNamed.find("server " + traced);
    return note(server == mNamed.end() ? module : server->second, text);
  }
  if (kind == "diag" || kind == "contract" || kind == "error") return note(module, text);
  return note(mNamed["host"], text);
}

// A call the module made: an arrow to the callee with the operation and its
// arguments, and one back with the result or the exception, if the line has
// one.
std::vector<std::string> MermaidDiagram::call(const Participant& callee, const std::vector<std::string>& tokens,
                                              size_t first) {
  const size_t result = std::find(tokens.begin(), tokens.end(), "->") - tokens.begin();
  std::vector<std::string> out = arrow(mNamed["module"], "->>", callee, joined(tokens, first, result));
  if (result + 1 < tokens.size()) {
    const bool thrown = tokens[result + 1] == "throw";
    const std::vector<std::string> back =
        arrow(callee, thrown ? "--x" : "-->>", mNamed["module"], joined(tokens, result + 1, tokens.size()));
    out.insert(out.end(), back.begin(), back.end());
  }
  return out;
}

std::vector<std::string> MermaidDiagram::arrow(const Participant& from, const char* style, const Participant& to,
                                               const std::string& text) {
  std::vector<std::string> out;
  const std::string fromId = use(from, out);
  const std::string toId = use(to, out);
  out.push_back("  " + fromId + style + toId + ": " + label(text));
  return out;
}

std::vector<std::string> MermaidDiagram::note(const Participant& over, const std::string& text) {
  std::vector<std::string> out;
  const std::string id = use(over, out);
  out.push_back("  Note over " + id + ": " + label(text));
  return out;
}

const std::string& MermaidDiagram::use(const Participant& participant, std::vector<std::string>& out) {
  if (mDeclared.insert(participant.id).second) {
    out.push_back("  participant " + participant.id + " as " + escape(participant.label));
  }
  return participant.id;
}

MermaidDiagram::Participant MermaidDiagram::client(const std::string& handle) {
  return named("client ", handle, "client " + handle);
}

MermaidDiagram::Participant MermaidDiagram::server(const std::string& className) {
  return named("server ", className, className);
}

// A participant made while the scenario runs: its identifier is PREFIX and
// NAME joined by '_' where NAME is letters, digits and '_' only (a handle may
// also have '-'); any other NAME gets a number instead, which no such
// identifier has.
MermaidDiagram::Participant MermaidDiagram::named(const std::string& prefix, const std::string& name,
                                                  const std::string& label) {
  Participant& participant = mNamed[prefix + name];
  if (!participant.id.empty()) return participant;
  const bool plain = std::all_of(name.begin(), name.end(),
                                 [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
  std::string word = prefix.substr(0, prefix.size() - 1);
  participant = {plain ? word + "_" + name : word + std::to_string(++mNumbered), label};
  return participant;
}

MermaidDiagram::Participant MermaidDiagram::serverOf(const std::string& handle, const std::string& role) {
  const auto found = mServers.find({handle, role});
  return found == mServers.end() ? mNamed["module"] : server(found->second);
}

std::string MermaidDiagram::escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '<':
        out += "#lt;";
        break;
      case '>':
        out += "#gt;";
        break;
      case '&':
        out += "#amp;";
        break;
      case '"':
        out += "#quot;";
        break;
      case ';':
      case '#':
      case '%':
      case '\\':
      case '`':
        out += "#" + std::to_string(byte) + ";";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          out += "#" + std::to_string(byte) + ";";
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string MermaidDiagram::label(const std::string& text, size_t width) {
  std::string out;
  size_t start = 0;
  do {
    const size_t end = lineEnd(text, start, width);
    if (start != 0) out += "<br/>";
    out += escape(text.substr(start, end - start));
    // A blank the line ends at is replaced by the break.
    start = end < text.size() && text[end] == ' ' ? end + 1 : end;
  } while (start < text.size());
  return withoutWrapSwitch(out);
}

}  // namespace zelksim
