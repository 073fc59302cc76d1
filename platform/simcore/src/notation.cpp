/*
 * Writes values as text and reads them back: numbers, booleans, quoted text, bare words, null,
 * lists in [] and records in {}. The format functions build the text, and a recursive-descent
 * parser turns it into a Value, whose accessors check the kind and throw ParseError on a mismatch.
 * A separate scan cuts a line into tokens without parsing them. Text is repaired to valid UTF-8
 * when it is written, and lone surrogate escapes are replaced when it is read.
 */
#include "simcore/notation.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace simcore {
namespace {

const char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD

// What a UTF-8 sequence starting with a byte looks like: its length (0 for a
// byte no sequence starts with) and the range its second byte must lie in,
// which excludes overlong forms, surrogates and code points above U+10FFFF.
struct Utf8Lead {
  std::size_t length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

Utf8Lead utf8Lead(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  // The bytes E0 9F BF would spell U+07FF, which fits in two bytes, so the second byte starts at
  // A0.
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  // ED A0 80 would be U+D800, the first surrogate, so the second byte ends at 9F.
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  // F4 8F BF BF is U+10FFFF, the last code point.
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many bytes of TEXT from START belong to a valid sequence (its length)
// or to the longest start of one (fewer than the lead byte promises; at
// least 1), and whether the sequence is complete.
std::pair<std::size_t, bool> utf8Sequence(const std::string& text, std::size_t start) {
  const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(text[start]));
  if (lead.length == 0) return {1, false};
  std::size_t taken = 1;
  while (taken < lead.length && start + taken < text.size()) {
    const auto byte = static_cast<unsigned char>(text[start + taken]);
    const unsigned char low = taken == 1 ? lead.secondLow : 0x80;
    const unsigned char high = taken == 1 ? lead.secondHigh : 0xBF;
    // The byte that does not fit is left unread, because it may start a sequence of its own: in E2
    // 82 41 two bytes are taken as a broken start and 41 is read next as "A".
    if (byte < low || byte > high) break;
    ++taken;
  }
  return {taken, taken == lead.length};
}

// Expects a code point up to U+10FFFF that is no surrogate; parseUnicodeEscape sorts those out
// first. U+20AC takes the three-byte branch: E0|2, 80|02 and 80|2C give E2 82 AC.
std::string encodeUtf8(unsigned code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

bool isHighSurrogate(unsigned code) { return code >= 0xD800 && code <= 0xDBFF; }
bool isLowSurrogate(unsigned code) { return code >= 0xDC00 && code <= 0xDFFF; }

}  // namespace

std::string formatInt(long long value) { return std::to_string(value); }

std::string formatBool(bool value) { return value ? "true" : "false"; }

// Each broken stretch that utf8Sequence reports becomes one U+FFFD, however many bytes it has. The
// bytes 61 FF E2 82 62 come out as "a", two replacement characters and "b": one for FF, one for E2
// 82.
std::string validUtf8(const std::string& text) {
  // Nearly every text is valid: it is copied as it is once that is known.
  std::size_t firstInvalid = 0;
  while (firstInvalid < text.size()) {
    const auto [length, complete] = utf8Sequence(text, firstInvalid);
    if (!complete) break;
    firstInvalid += length;
  }
  if (firstInvalid == text.size()) return text;
  std::string out(text, 0, firstInvalid);
  // Starts again at the first broken sequence; what lies before it was copied whole above. Both
  // loops advance, since utf8Sequence takes at least one byte.
  for (std::size_t i = firstInvalid; i < text.size();) {
    const auto [length, complete] = utf8Sequence(text, i);
    if (complete) {
      out.append(text, i, length);
    } else {
      out += kReplacementCharacter;
    }
    i += length;
  }
  return out;
}

std::string formatText(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned char: as a signed char, the bytes of a multi-byte character would be negative
  // and pass the test for control characters below.
  for (unsigned char c : validUtf8(text)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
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

// The value must already be in the notation, for it is added as it is; text goes through
// formatText first. The comma depends on the body being non-empty, so fields a=1 and b=2 give
// a=1,b=2.
RecordText& RecordText::field(const std::string& name, const std::string& valueText) {
  if (!mBody.empty()) mBody += ",";
  mBody += name + "=" + valueText;
  return *this;
}

// ---- reading -------------------------------------------------------------

namespace {

// Each parse method starts at mPos, the next unread character, and leaves it just past what it
// read. The text is held by reference and must outlive the parser. The first error throws and ends
// the whole parse.
class Parser {
public:
  explicit Parser(const std::string& text) : mText(text) {}

  Value parseComplete() {
    Value v = parseAny();
    skipBlanks();
    // One value must fill the text: "3 4" fails here, after the 3 was read.
    if (mPos != mText.size()) fail("unexpected text after the value");
    return v;
  }

private:
  [[noreturn]] void fail(const std::string& what) const { throw ParseError(what + " in " + mText); }

  void skipBlanks() {
    while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos]))) ++mPos;
  }

  bool atEnd() const { return mPos >= mText.size(); }
  char peek() const { return mText[mPos]; }

  Value parseAny() {
    skipBlanks();
    if (atEnd()) fail("a value expected");
    switch (peek()) {
      case '"':
        return parseText();
      case '[':
        return parseList();
      case '{':
        return parseRecord();
      default:
        return parseWord();
    }
  }

  Value parseText() {
    Value v;
    v.kind = Value::Kind::Text;
    ++mPos;  // opening quote
    while (true) {
      if (atEnd()) fail("unterminated text");
      // Bytes are taken over one by one, so UTF-8 characters inside the quotes pass through
      // unchanged, and so do raw line breaks.
      char c = mText[mPos++];
      if (c == '"') break;
      if (c != '\\') {
        v.text += c;
        continue;
      }
      if (atEnd()) fail("unterminated escape");
      char e = mText[mPos++];
      switch (e) {
        case '"':
          v.text += '"';
          break;
        case '\\':
          v.text += '\\';
          break;
        case '/':
          v.text += '/';
          break;
        case 'n':
          v.text += '\n';
          break;
        case 'r':
          v.text += '\r';
          break;
        case 't':
          v.text += '\t';
          break;
        case 'b':
          v.text += '\b';
          break;
        case 'f':
          v.text += '\f';
          break;
        case 'u':
          v.text += parseUnicodeEscape();
          break;
        default:
          fail(std::string("unknown escape \\") + e);
      }
    }
    return v;
  }

  // The character of a \u escape (its backslash and u already read); a
  // surrogate pair written as two escapes is one character.
  std::string parseUnicodeEscape() {
    const unsigned code = parseHex4();
    // At the end of the text the comparison sees an empty stretch and fails, so a high surrogate
    // standing last needs no extra bounds check.
    if (isHighSurrogate(code) && mText.compare(mPos, 2, "\\u") == 0) {
      const std::size_t second = mPos;
      mPos += 2;
      const unsigned low = parseHex4();
      if (isLowSurrogate(low)) return encodeUtf8(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
      mPos = second;  // that escape is a character of its own
    }
    if (isHighSurrogate(code) || isLowSurrogate(code)) return kReplacementCharacter;
    return encodeUtf8(code);
  }

  unsigned parseHex4() {
    // Checked once for all four digits, so the loop reads without testing for the end.
    if (mPos + 4 > mText.size()) fail("short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      char h = mText[mPos++];
      code <<= 4;
      if (h >= '0' && h <= '9')
        code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        code |= static_cast<unsigned>(h - 'A' + 10);
      else
        fail("bad \\u escape");
    }
    return code;
  }

  // Entered by every list and record, left when it is read.
  class Nesting {
  public:
    explicit Nesting(Parser& parser) : mParser(parser) {
      // Lists and records recurse through parseAny, so this limit bounds the stack that deeply
      // nested input can use. When it throws, the destructor does not run and the depth stays
      // raised, which does not matter because the parse is over.
      if (++mParser.mDepth > kMaxValueDepth) {
        throw ParseError("lists and records nested deeper than " + std::to_string(kMaxValueDepth) +
                         " levels (at character " + std::to_string(mParser.mPos + 1) + ")");
      }
    }
    ~Nesting() { --mParser.mDepth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

  private:
    Parser& mParser;
  };

  Value parseList() {
    const Nesting nesting(*this);
    Value v;
    v.kind = Value::Kind::List;
    ++mPos;
    skipBlanks();
    // The empty list is handled apart, since the loop below reads a value before it looks for a
    // closing bracket.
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
    const Nesting nesting(*this);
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
      // A field name consists of letters, digits and underscores; blanks may stand around it and
      // around the equals sign.
      while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
        name += mText[mPos++];
      }
      if (name.empty()) fail("a field name expected");
      skipBlanks();
      if (atEnd() || peek() != '=') fail("'=' expected after " + name);
      ++mPos;
      // Fields keep their written order, and a repeated name is stored again; Value::field then
      // finds the first one.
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
    // Only a blank, a comma or a closing bracket ends a word, so a=b outside a record is a single
    // word.
    while (!atEnd() && !std::isspace(static_cast<unsigned char>(peek())) && peek() != ',' && peek() != ']' &&
           peek() != '}') {
      ++mPos;
    }
    const std::string_view word(mText.data() + start, mPos - start);
    Value v;
    if (word == "true" || word == "false") {
      v.kind = Value::Kind::Boolean;
      v.boolean = word == "true";
    } else if (word == "null") {
      v.kind = Value::Kind::Null;
    } else if (isInteger(word)) {
      v.kind = Value::Kind::Integer;
      // The word is an optional minus sign and digits, all of it read.
      if (std::from_chars(word.data(), word.data() + word.size(), v.integer).ec != std::errc()) {
        fail("integer out of range: " + std::string(word));
      }
    } else {
      v.kind = Value::Kind::Word;
      v.text = word;
    }
    return v;
  }

  static bool isInteger(std::string_view word) {
    size_t i = (!word.empty() && word[0] == '-') ? 1 : 0;
    // A lone minus sign, or nothing at all, is no integer.
    if (i == word.size()) return false;
    for (; i < word.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    }
    return true;
  }

  const std::string& mText;
  size_t mPos = 0;
  int mDepth = 0;
};

}  // namespace

int Value::asInt() const {
  // Checked before the cast, which could otherwise change the value: 2147483648 parses as an
  // integer but is refused here.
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

const std::vector<Value>& Value::asList() const {
  if (kind != Kind::List) throw ParseError("a list expected, got " + describe());
  return items;
}

// Null means that the record has no such field; asking a value of another kind throws. The pointer
// leads into this value and is good only as long as its fields stay unchanged.
const Value* Value::field(const std::string& name) const {
  if (kind != Kind::Record) throw ParseError("a record expected, got " + describe());
  for (const auto& f : fields) {
    if (f.first == name) return &f.second;
  }
  return nullptr;
}

// Writes the value back in the notation, lists and records through their members' own describe().
// The accessors use it to show in their errors what they got.
std::string Value::describe() const {
  switch (kind) {
    case Kind::Integer:
      return formatInt(integer);
    case Kind::Boolean:
      return formatBool(boolean);
    case Kind::Text:
      return formatText(text);
    case Kind::Word:
      return text;
    case Kind::Null:
      return "null";
    case Kind::List:
      return formatList(items, [](const Value& v) { return v.describe(); });
    case Kind::Record: {
      RecordText r;
      for (const auto& f : fields) r.field(f.first, f.second.describe());
      return r.str();
    }
  }
  return "?";
}

Value parseValue(const std::string& text) { return Parser(text).parseComplete(); }

namespace {

// White space as the C locale classifies it, which the program keeps.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// A token is the stretch of the line from its first character to the blank
// that ends it at the top level, so it is cut out whole rather than built
// character by character.
std::vector<std::string> splitTokens(const std::string& line) {
  std::vector<std::string> tokens;
  tokens.reserve(8);
  std::size_t start = std::string::npos;  // where the token being read began
  int depth = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Blanks inside brackets belong to the token: the line call [1, 2] "a b" gives three tokens,
    // call, [1, 2] and "a b".
    if (depth == 0 && isBlank(c)) {
      if (start != std::string::npos) tokens.emplace_back(line, start, i - start);
      start = std::string::npos;
      continue;
    }
    if (start == std::string::npos) start = i;
    if (c == '"') {
      // Quoted text is skipped whole, so that blanks and brackets inside it neither end the token
      // nor change the depth.
      const size_t end = quotedTextEnd(line, i);
      if (end == std::string::npos) throw ParseError("unterminated text in " + line);
      // The loop's own increment then moves to the character after the closing quote.
      i = end - 1;
      continue;
    }
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') --depth;
    // Tested at each character, because a line such as "][" would come back to depth zero by its
    // end.
    if (depth < 0) throw ParseError("unbalanced ']' or '}' in " + line);
  }
  if (depth != 0) throw ParseError("unterminated list or record in " + line);
  // The last token has no blank after it to end it.
  if (start != std::string::npos) tokens.emplace_back(line, start);
  return tokens;
}

// START is the index of the opening quote; the result is the index just past the closing one, or
// npos if there is none. An escaped quote does not close the text: for "a\"b" starting at 0 the
// result is 6.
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
