#pragma once
// The command lines the page sends, and those typed at the terminal, as the
// prompt's one source of lines (a LineReader for ScenarioRunner::runInteractive).
// Each line from the page is answered once the prompt has dealt with it: what
// the prompt reported as its mistake (the usage error, with its "did you
// mean") and what it showed for it (help), both captured from the streams
// the program gives the runner (errors() and console(), written beside the
// program's own standard error and output).
//
// Threads: submit() and close() from any thread; readLine() and the captured
// streams from the scenario thread, which runs the lines.

#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "sim_line_reader.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"

namespace zelksim {

class PanelCommands : public LineReader {
public:
  struct Outcome {
    std::string error;   // the prompt's report of the line's mistake; empty when it ran
    std::string output;  // what the prompt showed for it (help)
  };
  using Answer = std::function<void(const Outcome&)>;

  ~PanelCommands() override;

  // Queues LINE; ANSWER (may be empty) is called on the scenario thread once
  // the line was dealt with, or with an error when the prompt ends first
  // (at once, on the calling thread, after end()).
  void submit(std::string line, Answer answer);
  // Ends the prompt's input after the lines queued.
  void close();
  // After the prompt ended (quit): answers the line that ended it, and every
  // line still queued with an error. Scenario thread.
  void end();

  // Answers the line read before, then waits for the next one.
  std::optional<std::string> readLine(const std::string& prompt) override;

  std::ostream& errors() { return mErrors; }
  std::ostream& console() { return mConsole; }

private:
  struct Entry {
    std::string line;
    Answer answer;
  };
  void answerPending();

  threadsafety::Mutex mMutex;
  threadsafety::CondVar mQueued;
  std::deque<Entry> mQueue ZELK_GUARDED_BY(mMutex);
  bool mClosed ZELK_GUARDED_BY(mMutex) = false;
  bool mEnded ZELK_GUARDED_BY(mMutex) = false;  // end() was called, lines are refused
  Answer mPending;                              // the scenario thread's: the answer of the line being run
  std::ostringstream mErrors;
  std::ostringstream mConsole;
};

}  // namespace zelksim
