#include "sim_command_line.h"

#include <cctype>
#include <limits>
#include <utility>

#include "sim_usage_error.h"

namespace zelksim {
namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

CommandLine::CommandLine(std::string text) : mText(trimmed(text)) {
  size_t nameEnd = 0;
  while (nameEnd < mText.size() && !isBlank(mText[nameEnd])) ++nameEnd;
  mName = mText.substr(0, nameEnd);
  mRest = trimmed(mText.substr(nameEnd));
}

const std::vector<std::string>& CommandLine::args() const {
  if (!mSplit) {
    try {
      mArgs = simcore::splitTokens(mRest);
    } catch (const simcore::ParseError& e) {
      fail(e.what());
    }
    mSplit = true;
  }
  return mArgs;
}

const std::string& CommandLine::token(size_t i, const std::string& what) const {
  if (i >= args().size()) fail(what + " expected");
  return args()[i];
}

simcore::Value CommandLine::value(size_t i, const std::string& what) const {
  const std::string& text = token(i, what);
  try {
    return simcore::parseValue(text);
  } catch (const simcore::ParseError& e) {
    fail(what + " expected: " + e.what());
  }
}

int CommandLine::integer(size_t i, const std::string& what) const {
  const simcore::Value v = value(i, what);
  if (v.kind != simcore::Value::Kind::Integer || v.integer < std::numeric_limits<int>::min() ||
      v.integer > std::numeric_limits<int>::max()) {
    fail(what + " (a 32-bit integer) expected, got " + token(i, what));
  }
  return static_cast<int>(v.integer);
}

bool CommandLine::boolean(size_t i, const std::string& what) const {
  const simcore::Value v = value(i, what);
  if (v.kind != simcore::Value::Kind::Boolean) fail(what + " (true or false) expected, got " + token(i, what));
  return v.boolean;
}

std::string CommandLine::quoted(size_t i, const std::string& what) const {
  const simcore::Value v = value(i, what);
  if (v.kind != simcore::Value::Kind::Text) fail(what + " (a quoted text) expected, got " + token(i, what));
  return v.text;
}

const std::string& CommandLine::word(size_t i, const std::string& what) const {
  const std::string& text = token(i, what);
  if (text.empty() || text[0] == '"' || text[0] == '[' || text[0] == '{') {
    fail(what + " (a word) expected, got " + text);
  }
  return text;
}

void CommandLine::requireArgs(size_t min, size_t max, const std::string& synopsis) const {
  const size_t count = args().size();
  if (count < min || count > max) fail("expected " + synopsis);
}

void CommandLine::fail(const std::string& message) const { throw UsageError(mName + ": " + message); }

}  // namespace zelksim
