#include "simcore/notation.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace simcore {

std::string formatInt(long long value) { return std::to_string(value); }

std::string formatBool(bool value) { return value ? "true" : "false"; }

std::string formatText(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

RecordText& RecordText::field(const std::string& name, const std::string& valueText) {
  if (!mBody.empty()) mBody += ",";
  mBody += name + "=" + valueText;
  return *this;
}

// ---- reading -------------------------------------------------------------

namespace {

class Parser {
public:
  explicit Parser(const std::string& text) : mText(text) {}

  Value parseComplete() {
    Value v = parseAny();
    skipBlanks();
    if (mPos != mText.size()) fail("unexpected text after the value");
    return v;
  }

private:
  [[noreturn]] void fail(const std::string& what) const {
    throw ParseError(what + " in " + mText);
  }

  void skipBlanks() {
    while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos]))) ++mPos;
  }

  bool atEnd() const { return mPos >= mText.size(); }
  char peek() const { return mText[mPos]; }

  Value parseAny() {
    skipBlanks();
    if (atEnd()) fail("a value expected");
    switch (peek()) {
      case '"': return parseText();
      case '[': return parseList();
      case '{': return parseRecord();
      default: return parseWord();
    }
  }

  Value parseText() {
    Value v;
    v.kind = Value::Kind::Text;
    ++mPos;  // opening quote
    while (true) {
      if (atEnd()) fail("unterminated text");
      char c = mText[mPos++];
      if (c == '"') break;
      if (c != '\\') {
        v.text += c;
        continue;
      }
      if (atEnd()) fail("unterminated escape");
      char e = mText[mPos++];
      switch (e) {
        case '"': v.text += '"'; break;
        case '\\': v.text += '\\'; break;
        case '/': v.text += '/'; break;
        case 'n': v.text += '\n'; break;
        case 'r': v.text += '\r'; break;
        case 't': v.text += '\t'; break;
        case 'b': v.text += '\b'; break;
        case 'f': v.text += '\f'; break;
        case 'u': v.text += parseUnicodeEscape(); break;
        default: fail(std::string("unknown escape \\") + e);
      }
    }
    return v;
  }

  std::string parseUnicodeEscape() {
    if (mPos + 4 > mText.size()) fail("short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      char h = mText[mPos++];
      code <<= 4;
      if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
      else fail("bad \\u escape");
    }
    std::string out;  // UTF-8
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
  }

  Value parseList() {
    Value v;
    v.kind = Value::Kind::List;
    ++mPos;
    skipBlanks();
    if (!atEnd() && peek() == ']') {
      ++mPos;
      return v;
    }
    while (true) {
      v.items.push_back(parseAny());
      skipBlanks();
      if (atEnd()) fail("unterminated list");
      char c = mText[mPos++];
      if (c == ']') return v;
      if (c != ',') fail("',' or ']' expected");
    }
  }

  Value parseRecord() {
    Value v;
    v.kind = Value::Kind::Record;
    ++mPos;
    skipBlanks();
    if (!atEnd() && peek() == '}') {
      ++mPos;
      return v;
    }
    while (true) {
      skipBlanks();
      std::string name;
      while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
        name += mText[mPos++];
      }
      if (name.empty()) fail("a field name expected");
      skipBlanks();
      if (atEnd() || peek() != '=') fail("'=' expected after " + name);
      ++mPos;
      v.fields.emplace_back(name, parseAny());
      skipBlanks();
      if (atEnd()) fail("unterminated record");
      char c = mText[mPos++];
      if (c == '}') return v;
      if (c != ',') fail("',' or '}' expected");
    }
  }

  Value parseWord() {
    const size_t start = mPos;
    while (!atEnd() && !std::isspace(static_cast<unsigned char>(peek())) && peek() != ',' &&
           peek() != ']' && peek() != '}') {
      ++mPos;
    }
    const std::string word = mText.substr(start, mPos - start);
    Value v;
    if (word == "true" || word == "false") {
      v.kind = Value::Kind::Boolean;
      v.boolean = word == "true";
    } else if (word == "null") {
      v.kind = Value::Kind::Null;
    } else if (isInteger(word)) {
      v.kind = Value::Kind::Integer;
      try {
        v.integer = std::stoll(word);
      } catch (const std::out_of_range&) {
        fail("integer out of range: " + word);
      }
    } else {
      v.kind = Value::Kind::Word;
      v.text = word;
    }
    return v;
  }

  static bool isInteger(const std::string& word) {
    size_t i = (!word.empty() && word[0] == '-') ? 1 : 0;
    if (i == word.size()) return false;
    for (; i < word.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    }
    return true;
  }

  const std::string& mText;
  size_t mPos = 0;
};

}  // namespace

int Value::asInt() const {
  if (kind != Kind::Integer || integer < INT_MIN || integer > INT_MAX) {
    throw ParseError("a 32-bit integer expected, got " + describe());
  }
  return static_cast<int>(integer);
}

bool Value::asBool() const {
  if (kind != Kind::Boolean) throw ParseError("true or false expected, got " + describe());
  return boolean;
}

const std::string& Value::asText() const {
  if (kind != Kind::Text) throw ParseError("a quoted text expected, got " + describe());
  return text;
}

const std::string& Value::asWord() const {
  if (kind != Kind::Word) throw ParseError("a word expected, got " + describe());
  return text;
}

const std::vector<Value>& Value::asList() const {
  if (kind != Kind::List) throw ParseError("a list expected, got " + describe());
  return items;
}

const Value* Value::field(const std::string& name) const {
  if (kind != Kind::Record) throw ParseError("a record expected, got " + describe());
  for (const auto& f : fields) {
    if (f.first == name) return &f.second;
  }
  return nullptr;
}

std::string Value::describe() const {
  switch (kind) {
    case Kind::Integer: return formatInt(integer);
    case Kind::Boolean: return formatBool(boolean);
    case Kind::Text: return formatText(text);
    case Kind::Word: return text;
    case Kind::Null: return "null";
    case Kind::List: return formatList(items, [](const Value& v) { return v.describe(); });
    case Kind::Record: {
      RecordText r;
      for (const auto& f : fields) r.field(f.first, f.second.describe());
      return r.str();
    }
  }
  return "?";
}

Value parseValue(const std::string& text) { return Parser(text).parseComplete(); }

// A token is the stretch of the line from its first character to the blank
// that ends it at the top level, so it is cut out whole rather than built
// character by character.
std::vector<std::string> splitTokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t start = std::string::npos;  // where the token being read began
  int depth = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (blank && depth == 0) {
      if (start != std::string::npos) tokens.emplace_back(line, start, i - start);
      start = std::string::npos;
      continue;
    }
    if (start == std::string::npos) start = i;
    if (c == '"') {
      const size_t end = quotedTextEnd(line, i);
      if (end == std::string::npos) throw ParseError("unterminated text in " + line);
      i = end - 1;
      continue;
    }
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') --depth;
    if (depth < 0) throw ParseError("unbalanced ']' or '}' in " + line);
  }
  if (depth != 0) throw ParseError("unterminated list or record in " + line);
  if (start != std::string::npos) tokens.emplace_back(line, start);
  return tokens;
}

std::size_t quotedTextEnd(const std::string& line, std::size_t start) {
  for (std::size_t i = start + 1; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;  // past the escaped character
    } else if (line[i] == '"') {
      return i + 1;
    }
  }
  return std::string::npos;
}

}  // namespace simcore
