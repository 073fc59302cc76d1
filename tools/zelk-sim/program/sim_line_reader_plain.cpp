// The prompt's lines without line editing: the stream as it is, with the
// prompt shown only to a terminal.

#include <iostream>

#include "sim_prompt_reader.h"
#include "sim_stream_line_reader.h"
#include "sim_terminal.h"

namespace zelksim {

std::unique_ptr<LineReader> openPromptReader(std::istream& in) {
  return std::make_unique<StreamLineReader>(in, standardInputIsTerminal() ? &std::cerr : nullptr);
}

}  // namespace zelksim
