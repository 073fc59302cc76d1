/*
 * Splits a command into name and rest at construction, and the rest into tokens on the first call
 * of args(). The typed accessors build on each other: integer(), boolean() and quoted() go through
 * value(), which parses what token() returns, and token() checks the index. Parse errors from the
 * notation are turned into UsageError by fail(), which puts the command's name in front.
 */
#include "sim_command_line.h"

#include <cctype>
#include <limits>
#include <utility>

#include "sim_usage_error.h"

namespace zelksim {
namespace {

// std::isspace is undefined for negative values, which a plain char may hold, hence the cast.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// For "  get  a b " the text is "get  a b", the name "get" and the rest "a b"; a blank text leaves
// all three empty.
CommandLine::CommandLine(std::string text) : mText(trimmed(text)) {
  const std::string_view all = mText;
  size_t nameEnd = 0;
  while (nameEnd < all.size() && !isBlank(all[nameEnd])) ++nameEnd;
  mName = all.substr(0, nameEnd);
  mRest = trimmed(all.substr(nameEnd));
}

const std::vector<std::string>& CommandLine::args() const {
  if (!mSplit) {
    try {
      mArgs = simcore::splitTokens(mRest);
    } catch (const simcore::ParseError& e) {
      fail(e.what());
    }
    // Set only after a successful split, so a malformed rest is reported again on each call.
    mSplit = true;
  }
  return mArgs;
}

const std::string& CommandLine::token(size_t i, std::string_view what) const {
  if (i >= args().size()) fail(std::string(what) + " expected");
  return args()[i];
}

simcore::Value CommandLine::value(size_t i, std::string_view what) const {
  const std::string& text = token(i, what);
  try {
    return simcore::parseValue(text);
  } catch (const simcore::ParseError& e) {
    fail(std::string(what) + " expected: " + e.what());
  }
}

int CommandLine::integer(size_t i, std::string_view what) const {
  const simcore::Value v = value(i, what);
  // The range is checked before the cast below: 2147483648 is refused instead of being narrowed.
  if (v.kind != simcore::Value::Kind::Integer || v.integer < std::numeric_limits<int>::min() ||
      v.integer > std::numeric_limits<int>::max()) {
    fail(std::string(what) + " (a 32-bit integer) expected, got " + token(i, what));
  }
  return static_cast<int>(v.integer);
}

bool CommandLine::boolean(size_t i, std::string_view what) const {
  const simcore::Value v = value(i, what);
  if (v.kind != simcore::Value::Kind::Boolean) {
    fail(std::string(what) + " (true or false) expected, got " + token(i, what));
  }
  return v.boolean;
}

std::string CommandLine::quoted(size_t i, std::string_view what) const {
  const simcore::Value v = value(i, what);
  if (v.kind != simcore::Value::Kind::Text) {
    fail(std::string(what) + " (a quoted text) expected, got " + token(i, what));
  }
  return v.text;
}

const std::string& CommandLine::word(size_t i, std::string_view what) const {
  const std::string& text = token(i, what);
  // Only the first character is checked, so a token such as 12 or true also passes as a word.
  if (text.empty() || text[0] == '"' || text[0] == '[' || text[0] == '{') {
    fail(std::string(what) + " (a word) expected, got " + text);
  }
  return text;
}

void CommandLine::requireArgs(size_t min, size_t max, std::string_view synopsis) const {
  const size_t count = args().size();
  if (count < min || count > max) fail("expected " + std::string(synopsis));
}

void CommandLine::fail(const std::string& message) const { throw UsageError(mName + ": " + message); }

}  // namespace zelksim
