#include "sim_json_line.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace zelksim {
namespace {

// How a positional field is written: a word (operation names, handles,
// function names) always as a JSON string, a value converted from the
// notation.
enum class FieldType { Word, Value };

struct Field {
  const char* name;
  FieldType type;
};

struct Layout {
  // The leading fields; several forms are told apart by how many tokens the
  // line has before any "->".
  std::vector<std::vector<Field>> forms;
  bool args = false;                  // further tokens go to "args", an array
  const char* result = nullptr;       // member for "-> RESULT" ("-> throw "M"" gives "throw")
  bool thread = false;                // a trailing "[on THREAD]" gives "thread"
};

constexpr FieldType W = FieldType::Word;
constexpr FieldType V = FieldType::Value;

const std::map<std::string, Layout>& layouts() {
  static const std::map<std::string, Layout> table = [] {
    std::map<std::string, Layout> t;
    t["host"] = {{{{"operation", W}, {"step", W}}}};
    t["ulva"] = {{{{"operation", W}}}, false, "result"};
    t["trace"] = {{{{"level", V}, {"function", W}, {"message", V}}}};
    t["diag"] = {{{{"severity", V}, {"code", V}, {"text", V}}}};
    t["contract"] = {{{{"message", V}}}};
    t["error"] = {{{{"text", V}}}};
    t["expect-failed"] = {{{{"line", V}}}};
    t["same"] = {{{{"value", V}}}};
    t["setting"] = {{{{"key", V}, {"value", V}}}};
    t["got"] = {{{{"handle", W}, {"role", W}, {"value", V}}}};
    t["result"] = {{{{"handle", W}, {"role", W}, {"operation", W}}, {{"role", W}, {"operation", W}}},
                   false, "value"};
    t["client"] = {{{{"handle", W}, {"role", W}, {"operation", W}}}, true, nullptr, true};
    for (const char* kind : {"engine", "power", "system", "repo", "billing", "connector"}) {
      t[kind] = {{{{"operation", W}}}, true, "result"};
    }
    t["cross"] = {{{{"connector", W}, {"operation", W}}}, true, "result"};
    t["tovi"] = {{{{"library", W}, {"operation", W}}}, true, "result"};
    return t;
  }();
  return table;
}

std::string member(const std::string& name, const std::string& json) {
  return "," + simcore::formatText(name) + ":" + json;
}

// A token of the line as a JSON value; a token outside the notation stays
// its text.
std::string tokenJson(const std::string& token) {
  try {
    return JsonLine::fromValue(simcore::parseValue(token));
  } catch (const simcore::ParseError&) {
    return simcore::formatText(token);
  }
}

std::string fieldJson(const Field& field, const std::string& token) {
  return field.type == FieldType::Word ? simcore::formatText(token) : tokenJson(token);
}

std::string arrayJson(std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end) {
  std::string out = "[";
  for (auto it = begin; it != end; ++it) out += (it == begin ? "" : ",") + tokenJson(*it);
  return out + "]";
}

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

std::string convertTokens(std::vector<std::string> tokens) {
  const std::string kind = tokens.front();
  tokens.erase(tokens.begin());
  std::string out = "{\"kind\":" + simcore::formatText(kind);

  const auto found = layouts().find(kind);
  if (found == layouts().end()) return out + member("args", arrayJson(tokens.begin(), tokens.end())) + "}";
  const Layout& layout = found->second;

  std::string thread;
  if (layout.thread && !tokens.empty() && !threadOf(tokens.back()).empty()) {
    thread = threadOf(tokens.back());
    tokens.pop_back();
  }
  std::vector<std::string> result;
  if (layout.result != nullptr) {
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i] != "->") continue;
      result.assign(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens.end());
      tokens.resize(i);
      break;
    }
  }

  const std::vector<Field>& form = chooseForm(layout, tokens.size());
  const size_t positional = std::min(form.size(), tokens.size());
  for (size_t i = 0; i < positional; ++i) out += member(form[i].name, fieldJson(form[i], tokens[i]));
  const auto restBegin = tokens.begin() + static_cast<std::ptrdiff_t>(positional);
  if (layout.args || restBegin != tokens.end()) out += member("args", arrayJson(restBegin, tokens.end()));

  if (result.size() == 2 && result[0] == "throw") {
    out += member("throw", tokenJson(result[1]));
  } else if (result.size() == 1) {
    out += member(layout.result, tokenJson(result[0]));
  } else if (!result.empty()) {
    out += member(layout.result, arrayJson(result.begin(), result.end()));
  }
  if (!thread.empty()) out += member("thread", simcore::formatText(thread));
  return out + "}";
}

}  // namespace

std::string JsonLine::convert(const std::string& line) {
  if (line.compare(0, 2, "> ") == 0) {
    return "{\"kind\":\"step\",\"line\":" + simcore::formatText(line.substr(2)) + "}";
  }
  std::vector<std::string> tokens;
  try {
    tokens = simcore::splitTokens(line);
  } catch (const simcore::ParseError&) {
    tokens.clear();
  }
  if (tokens.empty()) return "{\"kind\":\"text\",\"line\":" + simcore::formatText(line) + "}";
  return convertTokens(std::move(tokens));
}

std::string JsonLine::fromValue(const simcore::Value& value) {
  using Kind = simcore::Value::Kind;
  switch (value.kind) {
    case Kind::Integer: return simcore::formatInt(value.integer);
    case Kind::Boolean: return simcore::formatBool(value.boolean);
    case Kind::Text:
    case Kind::Word: return simcore::formatText(value.text);
    case Kind::Null: return "null";
    case Kind::List: return simcore::formatList(value.items, [](const simcore::Value& item) { return fromValue(item); });
    case Kind::Record: {
      std::string out = "{";
      for (const auto& field : value.fields) {
        out += (out.size() > 1 ? "," : "") + simcore::formatText(field.first) + ":" + fromValue(field.second);
      }
      return out + "}";
    }
  }
  return "null";
}

}  // namespace zelksim
