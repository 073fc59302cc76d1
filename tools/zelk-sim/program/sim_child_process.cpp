#include "sim_child_process.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#ifndef _WIN32
extern char** environ;
#endif

namespace zelksim {
namespace {

#ifdef _WIN32

// One argument as the C runtime's command line reader takes it back:
// quoted, a quote escaped by a backslash, backslashes doubled only before
// a quote.
std::string quoted(const std::string& argument) {
  // An empty argument still needs quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character decides their number: a\"b has one before
    // the quote, so 2 * 1 + 1 = 3 are written, then the quote.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + '"';
}

std::atomic<int> interrupted{0};
std::atomic<HANDLE> runningChild{nullptr};
HANDLE reported = CreateEventA(nullptr, TRUE, FALSE, nullptr);

// How long a console that closes waits for the report; Windows ends the
// process a few seconds after the close in any case.
constexpr DWORD kReportWaitMs = 4000;

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI onConsoleEvent(DWORD event) {
  const bool closes = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  interrupted.store(closes ? 1 : 2);
  if (HANDLE child = runningChild.load()) TerminateProcess(child, 128 + interrupted.load());
  // The process ends as soon as this returns from a close: the report first.
  if (closes) WaitForSingleObject(reported, kReportWaitMs);
  return TRUE;
}

int run(const std::string& program, const std::vector<std::string>& arguments) {
  std::string commandLine = quoted(program);
  for (const std::string& argument : arguments) commandLine += ' ' + quoted(argument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    throw std::runtime_error("cannot start " + program + ": system error " + std::to_string(GetLastError()));
  }
  runningChild.store(process.hProcess);
  if (interrupted.load() != 0) TerminateProcess(process.hProcess, 128 + interrupted.load());
  WaitForSingleObject(process.hProcess, INFINITE);
  runningChild.store(nullptr);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

void catchInterruptsHere() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }
int interruptionHere() { return interrupted.load(); }
void interruptionReportedHere() { SetEvent(reported); }

#else

volatile std::sig_atomic_t interrupted = 0;
volatile std::sig_atomic_t runningChild = 0;  // a pid_t: 0 while no child runs

// Only what a signal handler may do: note the signal, pass it on to the
// child (kill is async-signal-safe).
extern "C" void onRunInterrupt(int signal) {
  interrupted = signal;
  const pid_t child = static_cast<pid_t>(runningChild);
  if (child > 0) kill(child, signal);
}

void catchInterruptsHere() {
  struct sigaction action {};
  action.sa_handler = onRunInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
int interruptionHere() { return static_cast<int>(interrupted); }
void interruptionReportedHere() {}

int run(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int error = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  runningChild = static_cast<std::sig_atomic_t>(child);
  // An interruption that came before the child was known is passed on now.
  if (interrupted != 0) kill(child, static_cast<int>(interrupted));
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      runningChild = 0;
      throw std::runtime_error("cannot wait for " + program + ": " + std::strerror(errno));
    }
  }
  runningChild = 0;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

#endif

}  // namespace

int runChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  return run(program, arguments);
}

void catchInterrupts() { catchInterruptsHere(); }
int interruption() { return interruptionHere(); }
void interruptionReported() { interruptionReportedHere(); }

}  // namespace zelksim
