#include "sim_json_line.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "registry/stand_ins.h"

namespace zelksim {
namespace {

// How a positional field is written: a word (operation names, handles,
// function names) always as a JSON string, a value converted from the
// notation.
enum class FieldType { Word, Value };

struct Field {
  std::string name;
  FieldType type;
};

struct Layout {
  // The leading fields; several forms are told apart by how many tokens the
  // line has before any "->".
  std::vector<std::vector<Field>> forms;
  bool args = false;             // further tokens go to "args", an array
  const char* result = nullptr;  // member for "-> RESULT" ("-> throw "M"" gives "throw")
  bool thread = false;           // a text line's trailing "[on THREAD]" gives "thread"
};

constexpr FieldType W = FieldType::Word;
constexpr FieldType V = FieldType::Value;

const std::map<std::string, Layout>& layouts() {
  static const std::map<std::string, Layout> table = [] {
    std::map<std::string, Layout> t;
    t["host"] = {{{{"operation", W}, {"step", W}}}};
    t["trace"] = {{{{"level", V}, {"function", W}, {"message", V}}}};
    t["diag"] = {{{{"severity", V}, {"code", V}, {"text", V}}}};
    t["contract"] = {{{{"message", V}}}};
    t["error"] = {{{{"text", V}}}};
    t["expect-failed"] = {{{{"line", V}}}};
    t["same"] = {{{{"value", V}}}};
    t["setting"] = {{{{"key", V}, {"value", V}}}};
    t["got"] = {{{{"handle", W}, {"role", W}, {"value", V}}}};
    t["result"] = {{{{"handle", W}, {"role", W}, {"operation", W}}, {{"role", W}, {"operation", W}}}, false, "value"};
    t["client"] = {{{{"handle", W}, {"role", W}, {"operation", W}}}, true, nullptr, true};
    // The stand-ins' calls: their actor words as their tables name them,
    // then the operation, the arguments and the result.
    for (const simcore::StandIn* standIn : registry::standIns()) {
      for (const simcore::StandIn::LineKind& line : standIn->lines) {
        std::vector<Field> form;
        for (const std::string& member : line.actor) form.push_back({member, W});
        form.push_back({"operation", W});
        t[line.kind] = {{form}, line.args, "result"};
      }
    }
    return t;
  }();
  return table;
}

using Json = nlohmann::ordered_json;

// A text whose JSON string a reader would take for an object reference.
bool looksLikeReference(const std::string& text) {
  return text.size() >= 2 && text.front() == '<' && text.back() == '>';
}

// Turns the values of one line into JSON and notes, as JSON pointers, where
// it put a text that looks like an object reference ("texts" of the line).
// The pointers' member names are field names of the notation (letters, digits
// and '_'), which never need escaping.
class ValueWriter {
public:
  Json value(const simcore::Value& value, const std::string& pointer) {
    using Kind = simcore::Value::Kind;
    switch (value.kind) {
      case Kind::Integer:
        return value.integer;
      case Kind::Boolean:
        return value.boolean;
      case Kind::Text:
        return text(value.text, pointer);
      case Kind::Word:
        return value.text;
      case Kind::Null:
        return nullptr;
      case Kind::List: {
        Json list = Json::array();
        for (const auto& item : value.items)
          list.push_back(this->value(item, pointer + "/" + std::to_string(list.size())));
        return list;
      }
      case Kind::Record: {
        Json record = Json::object();
        for (const auto& [name, field] : value.fields) record[name] = this->value(field, pointer + "/" + name);
        return record;
      }
    }
    return nullptr;
  }

  // A token of the line; one outside the notation stays its text.
  Json token(const std::string& token, const std::string& pointer) {
    simcore::Value parsed;
    try {
      parsed = simcore::parseValue(token);
    } catch (const simcore::ParseError&) {
      return text(token, pointer);
    }
    return value(parsed, pointer);
  }

  Json tokens(std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end,
              const std::string& pointer) {
    Json list = Json::array();
    for (auto it = begin; it != end; ++it) list.push_back(token(*it, pointer + "/" + std::to_string(list.size())));
    return list;
  }

  const std::vector<std::string>& texts() const { return mTexts; }

private:
  Json text(const std::string& text, const std::string& pointer) {
    if (looksLikeReference(text)) mTexts.push_back(pointer);
    return text;
  }

  std::vector<std::string> mTexts;
};

// Invalid UTF-8 cannot reach a string here (the notation's texts and the
// transcript's lines are valid); should it, it is written as U+FFFD.
std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

const std::vector<Field>& chooseForm(const Layout& layout, size_t tokenCount) {
  for (const auto& form : layout.forms) {
    if (form.size() == tokenCount) return form;
  }
  return layout.forms.front();
}

// "[on engine]" -> "engine"; empty when the token is no thread suffix.
std::string threadOf(const std::string& token) {
  const std::string open = "[on ";
  if (token.size() <= open.size() + 1 || token.compare(0, open.size(), open) != 0 || token.back() != ']') return "";
  return token.substr(open.size(), token.size() - open.size() - 1);
}

// A line taken apart: its kind, the words and values before any result, the
// result's tokens ("throw" and the message for an exception) and the label
// of the thread it was recorded on.
struct Parts {
  std::string kind;
  std::vector<std::string> tokens;
  std::vector<std::string> result;
  std::string thread;
};

std::string convertParts(Parts parts) {
  Json out = {{"kind", parts.kind}};
  ValueWriter values;
  std::vector<std::string>& tokens = parts.tokens;

  const auto found = layouts().find(parts.kind);
  if (found == layouts().end()) {
    out["args"] = values.tokens(tokens.begin(), tokens.end(), "/args");
  } else {
    const Layout& layout = found->second;
    const std::vector<std::string>& result = parts.result;
    const std::vector<Field>& form = chooseForm(layout, tokens.size());
    const size_t positional = std::min(form.size(), tokens.size());
    for (size_t i = 0; i < positional; ++i) {
      const std::string name = form[i].name;
      out[name] = form[i].type == FieldType::Word ? Json(tokens[i]) : values.token(tokens[i], "/" + name);
    }
    const auto restBegin = tokens.begin() + static_cast<std::ptrdiff_t>(positional);
    if (layout.args || restBegin != tokens.end()) out["args"] = values.tokens(restBegin, tokens.end(), "/args");

    if (result.size() == 2 && result[0] == "throw") {
      out["throw"] = values.token(result[1], "/throw");
    } else if (result.size() == 1) {
      out[layout.result] = values.token(result[0], std::string("/") + layout.result);
    } else if (!result.empty()) {
      out[layout.result] = values.tokens(result.begin(), result.end(), std::string("/") + layout.result);
    }
  }
  if (!parts.thread.empty()) out["thread"] = parts.thread;
  if (!values.texts().empty()) out["texts"] = values.texts();
  return dump(out);
}

// The parts of a text line: a kind's result after "->", a client line's
// thread from its "[on THREAD]".
Parts partsOfTokens(std::vector<std::string> tokens) {
  Parts parts;
  parts.kind = tokens.front();
  tokens.erase(tokens.begin());
  const auto found = layouts().find(parts.kind);
  if (found != layouts().end()) {
    const Layout& layout = found->second;
    if (layout.thread && !tokens.empty() && !threadOf(tokens.back()).empty()) {
      parts.thread = threadOf(tokens.back());
      tokens.pop_back();
    }
    if (layout.result != nullptr) {
      for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != "->") continue;
        parts.result.assign(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens.end());
        tokens.resize(i);
        break;
      }
    }
  }
  parts.tokens = std::move(tokens);
  return parts;
}

}  // namespace

std::string JsonLine::convert(const std::string& line) {
  if (line.compare(0, 2, "> ") == 0) return dump({{"kind", "step"}, {"line", line.substr(2)}});
  std::vector<std::string> tokens;
  try {
    tokens = simcore::splitTokens(line);
  } catch (const simcore::ParseError&) {
    tokens.clear();
  }
  if (tokens.empty()) return dump({{"kind", "text"}, {"line", line}});
  return convertParts(partsOfTokens(std::move(tokens)));
}

std::string JsonLine::fromRecord(const simcore::Record& record) {
  if (!record.line.empty()) return convert(record.text());
  Parts parts;
  parts.kind = record.kind;
  parts.tokens = record.actor;
  if (!record.operation.empty()) parts.tokens.push_back(record.operation);
  parts.tokens.insert(parts.tokens.end(), record.arguments.begin(), record.arguments.end());
  if (record.outcome == simcore::Record::Outcome::Returned) parts.result = {record.result};
  if (record.outcome == simcore::Record::Outcome::Threw) parts.result = {"throw", simcore::formatText(record.result)};
  parts.thread = record.thread;
  return convertParts(std::move(parts));
}

std::string JsonLine::fromValue(const simcore::Value& value) { return dump(ValueWriter().value(value, "")); }

}  // namespace zelksim
