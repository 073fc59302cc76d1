/*
 * Hands out an input stream line by line, showing a prompt first if given a stream for it.
 */
#include "sim_stream_line_reader.h"

#include <istream>
#include <ostream>

namespace zelksim {

StreamLineReader::StreamLineReader(std::istream& in, std::ostream* prompts) : mIn(in), mPrompts(prompts) {}

std::optional<std::string> StreamLineReader::readLine(const std::string& prompt) {
  if (mPrompts != nullptr) *mPrompts << prompt << std::flush;
  std::string line;
  // A last line without a newline still succeeds here.
  if (std::getline(mIn, line)) return line;
  if (mPrompts != nullptr) *mPrompts << '\n' << std::flush;
  return std::nullopt;
}

}  // namespace zelksim
