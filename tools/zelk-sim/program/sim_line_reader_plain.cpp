// The prompt's lines without line editing: the stream as it is, with the
// prompt shown only to a terminal.

#include <iostream>

#include "sim_prompt_reader.h"
#include "sim_stream_line_reader.h"
#include "sim_terminal.h"

namespace zelksim {

namespace {

// A console read that Ctrl-C ended leaves the stream failed: the line is
// dropped and the next one read.
class CancellableReader : public LineReader {
public:
  CancellableReader(std::istream& in, std::atomic<bool>* cancel)
      : mIn(in), mCancel(cancel), mLines(in, standardInputIsTerminal() ? &std::cerr : nullptr) {}

  std::optional<std::string> readLine(const std::string& prompt) override {
    for (;;) {
      std::optional<std::string> line = mLines.readLine(prompt);
      if (line || mCancel == nullptr || !mCancel->exchange(false)) return line;
      mIn.clear();
    }
  }

private:
  std::istream& mIn;
  std::atomic<bool>* const mCancel;
  StreamLineReader mLines;
};

}  // namespace

// Without line editing there is no Tab completion: the console takes Tab
// as it is.
std::unique_ptr<LineReader> openPromptReader(std::istream& in, std::atomic<bool>* cancel, Completer /*complete*/) {
  return std::make_unique<CancellableReader>(in, cancel);
}

}  // namespace zelksim
