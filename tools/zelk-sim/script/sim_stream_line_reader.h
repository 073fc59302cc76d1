#pragma once
// Lines from a stream, read as they are (no editing, no history). The prompt
// is shown only on a stream for prompts, which a program passes when its
// input is a terminal: a prompt in front of lines from a file or a pipe
// would only clutter what the program writes.
//
// Threads: used by the scenario thread only.

#include <iosfwd>
#include <optional>
#include <string>

#include "sim_line_reader.h"

namespace zelksim {

class StreamLineReader : public LineReader {
public:
  // PROMPTS: where the prompt is shown, or nullptr for no prompt.
  StreamLineReader(std::istream& in, std::ostream* prompts);

  // At the end of the input a shown prompt's line is ended, so that what
  // comes after it starts on a line of its own.
  std::optional<std::string> readLine(const std::string& prompt) override;

private:
  std::istream& mIn;
  std::ostream* const mPrompts;
};

}  // namespace zelksim
