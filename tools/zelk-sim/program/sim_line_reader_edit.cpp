// The prompt's lines with line editing and history, by libedit, when
// standard input is a terminal; from the stream as they come otherwise.

#include <histedit.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "sim_prompt_reader.h"
#include "sim_stream_line_reader.h"
#include "sim_terminal.h"

namespace zelksim {
namespace {

// libedit reads the terminal and writes what editing shows (the prompt, the
// line being typed) on standard error. The history lasts the session.
class EditLineReader : public LineReader {
public:
  // Null when libedit cannot set up its editor or history.
  static std::unique_ptr<LineReader> open(Completer complete) {
    EditLine* const editor = el_init("zelk-sim", stdin, stderr, stderr);
    History* const history = history_init();
    if (editor != nullptr && history != nullptr) {
      return std::unique_ptr<LineReader>(new EditLineReader(editor, history, std::move(complete)));
    }
    if (editor != nullptr) el_end(editor);
    if (history != nullptr) history_end(history);
    return nullptr;
  }

  ~EditLineReader() override {
    el_end(mEditor);
    history_end(mHistory);
  }
  EditLineReader(const EditLineReader&) = delete;
  EditLineReader& operator=(const EditLineReader&) = delete;

  // Ctrl-C while a line is typed drops it, and the prompt is shown again.
  std::optional<std::string> readLine(const std::string& prompt) override {
    mPrompt = prompt;
    int count = 0;
    const char* read = el_gets(mEditor, &count);
    while (read != nullptr && mLineCancelled) {
      mLineCancelled = false;
      read = el_gets(mEditor, &count);
    }
    if (read == nullptr || count <= 0) {
      std::fputc('\n', stderr);  // the end of input leaves the prompt's line open
      return std::nullopt;
    }
    std::string line(read, static_cast<std::size_t>(count));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) {
      HistEvent event;
      ::history(mHistory, &event, H_ENTER, line.c_str());
    }
    return line;
  }

private:
  static constexpr int kHistorySize = 1000;

  EditLineReader(EditLine* editor, History* history, Completer complete)
      : mEditor(editor), mHistory(history), mComplete(std::move(complete)) {
    HistEvent event;
    ::history(mHistory, &event, H_SETSIZE, kHistorySize);
    ::history(mHistory, &event, H_SETUNIQUE, 1);  // a line repeated at once is kept once
    el_set(mEditor, EL_CLIENTDATA, this);
    el_set(mEditor, EL_PROMPT, &EditLineReader::promptOf);
    el_set(mEditor, EL_EDITOR, "emacs");
    el_set(mEditor, EL_SIGNAL, 1);  // the terminal is set back when a signal ends the program
    el_set(mEditor, EL_HIST, ::history, mHistory);
    // While a line is edited, Ctrl-C is a key (the terminal sends no
    // signal for it) that ends the line as dropped; while a step runs it
    // is the signal that cancels the step's wait (sim_terminal.h).
    // The wide form: the narrow one copies the name and help and never frees them.
    el_wset(mEditor, EL_ADDFN, L"zelk-cancel-line", L"drop the line being typed", &EditLineReader::cancelLine);
    el_set(mEditor, EL_BIND, "^C", "zelk-cancel-line", nullptr);
    el_set(mEditor, EL_SETTY, "-d", "-isig", nullptr);
    el_wset(mEditor, EL_ADDFN, L"zelk-complete", L"complete the word being typed", &EditLineReader::completeWord);
    el_set(mEditor, EL_BIND, "^I", "zelk-complete", nullptr);
  }

  static EditLineReader& readerOf(EditLine* editor) {
    void* reader = nullptr;
    el_get(editor, EL_CLIENTDATA, &reader);
    return *static_cast<EditLineReader*>(reader);
  }

  // Tab: the word completed as far as its candidates agree; when that adds
  // nothing, the candidates are listed and the line shown again.
  static unsigned char completeWord(EditLine* editor, int) {
    const LineInfo* line = el_line(editor);
    const std::string before(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer));
    const std::vector<std::string> candidates = readerOf(editor).mComplete(before);
    if (candidates.empty()) return CC_ERROR;
    const std::size_t typed = before.size() - std::min(before.size(), before.find_last_of(" \t") + 1);
    std::string shared = candidates.front();
    for (const std::string& candidate : candidates) {
      std::size_t same = 0;
      while (same < shared.size() && same < candidate.size() && shared[same] == candidate[same]) ++same;
      shared.resize(same);
    }
    if (candidates.size() == 1) shared += ' ';
    if (shared.size() > typed) {
      el_insertstr(editor, shared.substr(typed).c_str());
      return CC_REFRESH;
    }
    std::string list = "\n";
    for (const std::string& candidate : candidates) list += candidate + "  ";
    std::fputs((list + '\n').c_str(), stderr);
    return CC_REDISPLAY;
  }

  static unsigned char cancelLine(EditLine* editor, int) {
    readerOf(editor).mLineCancelled = true;
    std::fputs("^C", stderr);
    return CC_NEWLINE;
  }

  // libedit asks for the prompt as a char*, which it only reads.
  static char* promptOf(EditLine* editor) {
    void* reader = nullptr;
    el_get(editor, EL_CLIENTDATA, &reader);
    return const_cast<char*>(static_cast<EditLineReader*>(reader)->mPrompt.c_str());
  }

  EditLine* const mEditor;
  History* const mHistory;
  const Completer mComplete;
  bool mLineCancelled = false;
  std::string mPrompt;
};

}  // namespace

// The editor takes Ctrl-C as a key while it reads a line, so it needs no
// cancel flag.
std::unique_ptr<LineReader> openPromptReader(std::istream& in, std::atomic<bool>* /*cancel*/, Completer complete) {
  if (!standardInputIsTerminal()) return std::make_unique<StreamLineReader>(in, nullptr);
  std::unique_ptr<LineReader> editing = EditLineReader::open(std::move(complete));
  if (editing) return editing;
  return std::make_unique<StreamLineReader>(in, &std::cerr);
}

}  // namespace zelksim
