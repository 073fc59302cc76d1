#pragma once
// One command of a scenario line: its name (the first word) and its arguments
// in the value notation. The arguments are split only when a command asks for
// them, so that commands taking raw text (expect, expect-not) see it exactly
// as written.
//
// Every accessor that finds an argument missing or of the wrong kind throws
// UsageError naming the command and what was expected; WHAT is only made
// into a text then, so that reading a line allocates nothing for it.

#include <string>
#include <string_view>
#include <vector>

#include "simcore/notation.h"

namespace zelksim {

class CommandLine {
public:
  explicit CommandLine(std::string text);

  const std::string& text() const { return mText; }  // as written, trimmed
  const std::string& name() const { return mName; }
  // The text after the name, trimmed; empty when there is none.
  const std::string& rest() const { return mRest; }

  // The argument tokens (quoted texts, lists and records stay whole).
  const std::vector<std::string>& args() const;
  size_t argCount() const { return args().size(); }

  // Argument I (0 is the first after the name), read as the notation says.
  const std::string& token(size_t i, std::string_view what) const;
  simcore::Value value(size_t i, std::string_view what) const;
  int integer(size_t i, std::string_view what) const;
  bool boolean(size_t i, std::string_view what) const;
  std::string quoted(size_t i, std::string_view what) const;  // a quoted text, unescaped
  const std::string& word(size_t i, std::string_view what) const;

  // Fails unless the command has between min and max arguments; the message
  // shows the synopsis.
  void requireArgs(size_t min, size_t max, std::string_view synopsis) const;

  // UsageError "NAME: MESSAGE".
  [[noreturn]] void fail(const std::string& message) const;

private:
  std::string mText;
  std::string mName;
  std::string mRest;
  mutable bool mSplit = false;
  mutable std::vector<std::string> mArgs;
};

}  // namespace zelksim
