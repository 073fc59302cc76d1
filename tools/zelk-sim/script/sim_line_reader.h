#pragma once
// Where the prompt reads its command lines from: a stream, or a terminal with
// line editing and history (tools/zelk-sim/program/sim_prompt_reader.h).
//
// Threads: used by the scenario thread only.

#include <optional>
#include <string>

namespace zelksim {

class LineReader {
public:
  virtual ~LineReader() = default;

  // The next line, without its line end, after showing PROMPT where this
  // reader shows one; nothing at the end of the input.
  virtual std::optional<std::string> readLine(const std::string& prompt) = 0;
};

}  // namespace zelksim
