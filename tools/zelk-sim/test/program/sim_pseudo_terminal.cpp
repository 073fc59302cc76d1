/*
 * Runs a program on the terminal side of a pseudo-terminal and drives it from the controlling
 * side. The constructor forks the child and fixes a single deadline that all later waits share, so
 * a slow early wait leaves less time for the next. Output is read in readSome alone, which appends
 * it to mShown; waitFor searches that text and waitForExit drains the rest. The two waits for
 * terminal settings poll tcgetattr and read no output. waitForExit reaps the child and clears
 * mChild, which tells the destructor that no process is left to end.
 */
#include "sim_pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zelksimtest {
namespace {

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search goes on behind the match, so matches do not overlap: "aa" is found twice in "aaaa".
  // PART must not be empty, since its length is what moves the search on.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace

std::string PseudoTerminal::unavailable() {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0) return std::string("posix_openpt failed: ") + std::strerror(errno);
  const bool usable = grantpt(terminal) == 0 && unlockpt(terminal) == 0 && ptsname(terminal) != nullptr;
  // The message is built before close, which may change errno.
  const std::string problem = usable ? "" : std::string("no terminal side: ") + std::strerror(errno);
  close(terminal);
  return problem;
}

PseudoTerminal::PseudoTerminal(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& terminal, const std::string& output)
    : mDeadline(std::chrono::steady_clock::now() + kDeadline) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not change or grow between here and
  // execve.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string term = "TERM=" + terminal;
  char* envp[] = {term.data(), nullptr};
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;

  // Opened in the parent, where a failure can still be thrown; the child could only report it by
  // its exit status.
  const int outputFile = output.empty() ? -1 : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!output.empty() && outputFile < 0) throw std::runtime_error("cannot write " + output);

  mChild = forkpty(&mTerminal, nullptr, nullptr, &size);
  if (mChild == 0) {
    if (outputFile >= 0) dup2(outputFile, STDOUT_FILENO);
    execve(argv[0], argv.data(), envp);
    // Reached only when execve failed. _exit skips the exit handlers and stream buffers copied
    // from the parent, which exit would run and flush a second time.
    _exit(127);
  }
  if (outputFile >= 0) close(outputFile);
  if (mChild < 0) throw std::runtime_error("forkpty failed");
}

PseudoTerminal::~PseudoTerminal() {
  if (mChild > 0) {
    kill(mChild, SIGKILL);
    waitpid(mChild, nullptr, 0);
  }
  if (mTerminal >= 0) close(mTerminal);
}

void PseudoTerminal::type(const std::string& keys) {
  size_t written = 0;
  while (written < keys.size()) {
    const ssize_t n = write(mTerminal, keys.data() + written, keys.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot type on the pseudo-terminal");
    written += static_cast<size_t>(n);
  }
}

bool PseudoTerminal::readSome() {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(mDeadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd ready{mTerminal, POLLIN, 0};
  const int polled = poll(&ready, 1, static_cast<int>(left.count()));
  // True although nothing was read: the callers loop, and the next call works out the time left
  // anew.
  if (polled < 0 && errno == EINTR) return true;
  if (polled <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(mTerminal, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;  // EIO: the program and its terminal are gone
  mShown.append(buffer, static_cast<size_t>(n));
  return true;
}

// Counts over everything shown since the start, not since the last call: to wait for a second
// prompt, pass 2.
bool PseudoTerminal::waitFor(const std::string& text, int times) {
  while (countOf(mShown, text) < static_cast<size_t>(times)) {
    if (!readSome()) return false;
  }
  return true;
}

bool PseudoTerminal::waitForKeyByKeyInput() {
  termios settings{};
  while (std::chrono::steady_clock::now() < mDeadline) {
    if (tcgetattr(mTerminal, &settings) != 0) return false;
    if ((settings.c_lflag & ICANON) == 0) return true;
    sched_yield();  // the program is about to change the setting: let it run
  }
  return false;
}

bool PseudoTerminal::waitForSignalKeys() {
  termios settings{};
  while (std::chrono::steady_clock::now() < mDeadline) {
    if (tcgetattr(mTerminal, &settings) != 0) return false;
    if ((settings.c_lflag & ISIG) != 0) return true;
    sched_yield();  // the program is about to change the setting: let it run
  }
  return false;
}

int PseudoTerminal::waitForExit() {
  while (readSome()) {
  }
  // The output ended with the program, or the deadline passed: then the
  // program is ended here.
  const bool late = std::chrono::steady_clock::now() >= mDeadline;
  // Without this, waitpid could block for ever on a program that outlived the deadline.
  if (late) kill(mChild, SIGKILL);
  int status = 0;
  const pid_t ended = waitpid(mChild, &status, 0);
  // The pid is reaped and the system may give it to another process, which the destructor must not
  // kill.
  mChild = -1;
  if (late || ended < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zelksimtest
