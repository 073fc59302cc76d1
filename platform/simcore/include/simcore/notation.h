#pragma once
// The value notation shared by scenario arguments and transcript fields:
// integers in decimal, true/false, double-quoted texts with JSON escapes,
// lists [v,v], records {field=v,field=v}, object references <Name> or null.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace simcore {

// ---- writing -------------------------------------------------------------

std::string formatInt(long long value);
std::string formatBool(bool value);
// Quoted and JSON-escaped; a byte sequence that is no UTF-8 is written as
// U+FFFD, so that what is written is always valid UTF-8.
std::string formatText(const std::string& text);

// The text with every byte sequence that is no valid UTF-8 (a stray byte, a
// truncated or overlong sequence, an encoded surrogate, a code point above
// U+10FFFF) replaced by U+FFFD, one per maximal invalid part. Valid text comes
// back unchanged.
std::string validUtf8(const std::string& text);

template <class Range, class Format>
std::string formatList(const Range& items, Format format) {
  std::string out = "[";
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ",";
    first = false;
    out += format(item);
  }
  return out + "]";
}

// Builds "{a=1,b=2}" field by field.
class RecordText {
public:
  RecordText& field(const std::string& name, const std::string& valueText);
  std::string str() const { return "{" + mBody + "}"; }

private:
  std::string mBody;
};

// ---- reading -------------------------------------------------------------

class ParseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A parsed value. Words (unquoted tokens other than true/false/null and
// integers, such as "off" or a key) are kept as Word.
struct Value {
  enum class Kind { Integer, Boolean, Text, Word, Null, List, Record };
  Kind kind = Kind::Null;
  long long integer = 0;
  bool boolean = false;
  std::string text;                                   // Text and Word
  std::vector<Value> items;                           // List
  std::vector<std::pair<std::string, Value>> fields;  // Record

  // Typed access; each throws ParseError naming what was expected.
  int asInt() const;  // a 32-bit integer
  bool asBool() const;
  const std::string& asText() const;  // a quoted text
  const std::vector<Value>& asList() const;
  const Value* field(const std::string& name) const;  // Record field or nullptr
  bool isRecord() const { return kind == Kind::Record; }
  std::string describe() const;  // the value written back in notation
};

// How deep lists and records may nest in a value read by parseValue; a deeper
// one is a ParseError (the reader is recursive, and a value from a file must
// not be able to exhaust the stack).
constexpr int kMaxValueDepth = 64;

// Parses one complete value; throws ParseError. A \u escape of a surrogate
// pair reads as the one character it encodes; a lone surrogate reads as
// U+FFFD.
Value parseValue(const std::string& text);

// Splits a command line into top-level tokens separated by blanks; quoted
// texts, lists and records stay whole. Throws ParseError for an unterminated
// text, list or record.
std::vector<std::string> splitTokens(const std::string& line);

// Where the quoted text that opens at LINE[START] ends: the index just past
// its closing quote, or std::string::npos when the line ends first. A
// backslash escapes the character after it.
std::size_t quotedTextEnd(const std::string& line, std::size_t start);

}  // namespace simcore
