#pragma once
// A program run on a pseudo-terminal of its own, as a person at a terminal
// runs it: its standard input, output and error are the terminal, and the
// test types keys and reads what the terminal shows. POSIX systems only.
//
// Reading never waits by the clock: it returns as soon as what it waits for
// has arrived; the deadline only ends a wait that would otherwise hang.

#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

namespace zelksimtest {

class PseudoTerminal {
public:
  // Why this machine cannot give a program a pseudo-terminal (a minimal
  // chroot without /dev/pts, say), or "" when it can.
  static std::string unavailable();

  // Starts PROGRAM with ARGUMENTS and the environment variable TERM=TERMINAL;
  // its standard output goes to the file OUTPUT instead when one is named.
  // std::runtime_error when that fails.
  PseudoTerminal(const std::string& program, const std::vector<std::string>& arguments, const std::string& terminal,
                 const std::string& output = "");
  // Ends the program if it still runs.
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  void type(const std::string& keys);

  // Reads until what the terminal showed holds TEXT at least TIMES times;
  // false when the program's output ended or the deadline passed first.
  bool waitFor(const std::string& text, int times = 1);
  // Waits until the program has set its terminal to pass on each key at
  // once (no line editing by the terminal itself), as a line editor does
  // before it reads a line; false at the deadline. A line editor shows its
  // prompt before it sets the terminal so, and keys typed in between are
  // taken by the terminal's own line editing (an end of input among them is
  // lost).
  bool waitForKeyByKeyInput();
  // Waits until the terminal turns Ctrl-C into a signal again, as it does
  // once a line editor has read its line; false at the deadline.
  bool waitForSignalKeys();
  // Reads to the end of the program's output and waits for it to end: its
  // exit status, or -1 when it did not exit by itself.
  int waitForExit();

  // Everything the terminal showed so far.
  const std::string& shown() const { return mShown; }

private:
  // Reads what is there, waiting until the deadline at most; false at the
  // end of the output or at the deadline.
  bool readSome();

  static constexpr std::chrono::seconds kDeadline{60};

  int mTerminal = -1;  // the controlling side of the pseudo-terminal
  pid_t mChild = -1;
  std::string mShown;
  std::chrono::steady_clock::time_point mDeadline;
};

}  // namespace zelksimtest
