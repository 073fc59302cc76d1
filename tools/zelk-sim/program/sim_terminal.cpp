#include "sim_terminal.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <stdio.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace zelksim {
namespace {

// A lock-free atomic, which a signal handler may set.
std::atomic<bool>* promptCancel = nullptr;

}  // namespace

#ifdef _WIN32

bool standardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

namespace {

// Runs on a thread the system starts for the event; a console that closes
// still ends the program.
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  promptCancel->store(true);
  return TRUE;
}

}  // namespace

void catchPromptInterrupts(std::atomic<bool>& cancel) {
  promptCancel = &cancel;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

#else

bool standardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

namespace {

extern "C" void onPromptInterrupt(int) { promptCancel->store(true); }

}  // namespace

// Without SA_RESTART, so that a read of the terminal returns when Ctrl-C
// comes and the reader can drop the line.
void catchPromptInterrupts(std::atomic<bool>& cancel) {
  static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the flag");
  promptCancel = &cancel;
  struct sigaction action {};
  action.sa_handler = onPromptInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

#endif

}  // namespace zelksim
