#pragma once
// The reader of the prompt's lines from IN (standard input). When standard
// input is a terminal, the prompt is shown on standard error (standard
// output holds the transcript alone) and, in a build with line editing
// (ZELK_SIM_LINE_EDITING), a line can be edited and earlier ones recalled
// with the arrow keys; from a file or a pipe, lines are read as they come,
// without a prompt. The Windows console edits lines and keeps their history
// itself.
//
// Built from one of two files: sim_line_reader_edit.cpp (libedit) or
// sim_line_reader_plain.cpp (the stream alone).

#include <atomic>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "sim_line_reader.h"

namespace zelksim {

// The words that complete the last word of the line typed so far
// (sim_completion.h).
using Completer = std::function<std::vector<std::string>(const std::string& lineSoFar)>;

// CANCEL, set by Ctrl-C (sim_terminal.h), drops the line being typed: the
// reader shows the prompt again. Null: nothing cancels. With line editing,
// Tab completes the word being typed by COMPLETE (a word that only one
// candidate fits is completed, else as much as they share, and a second Tab
// lists them).
std::unique_ptr<LineReader> openPromptReader(std::istream& in, std::atomic<bool>* cancel, Completer complete);

}  // namespace zelksim
