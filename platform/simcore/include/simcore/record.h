#pragma once
// One line of the transcript as data: who acted, what, with which arguments,
// how it ended, on which thread and in which step. Every stand-in, recording
// client, the host and the simulator make one where the crossing happens and
// hand it to record() (recorder.h); the text transcript, its JSON lines and
// the Mermaid diagram are renderings of records, and anything else that wants
// the lines as data subscribes to them there (simcore::subscribe).
//
// The parts of a record:
//
//   kind       the line's first word: "engine", "client", "host", "trace",
//              ...; "step" for the echo of a scenario step
//   actor      the words after the kind that name who acts: {"A", "printer"}
//              for client A's printer client, {"printer"} for the printer
//              cross connector, {"tray"} for a Tovi library; empty for most
//              kinds
//   operation  the operation's name ("registerClient", "confirm");
//              empty for kinds that have none (trace, diag, setting, same)
//   arguments  each one complete value in the notation (notation.h), exactly
//              as the text line shows it; argument(i) reads one as a Value.
//              A few kinds have words here instead (a trace line's function)
//   outcome    Returned (result: the value in the notation), Threw (result:
//              the exception's message, plain) or None
//   thread     the label of the thread that recorded it (thread_label.h):
//              "engine", "cross", "power", "system", "caller", or empty on a
//              thread without one (an active object's); filled by record()
//   step       the scenario step during which it was recorded (1 for the
//              first step; 0 before any); filled by record()
//   sequence   its place among all records passed on (1, 2, ...); filled by
//              record()
//   line       for a record made from a text line (Record::ofLine, the echo
//              of a step): that text, which then stands for kind, actor,
//              operation and arguments in its text form
//
// The text form (text()) is the transcript line of the simulator's contract:
// kind, actor words, operation and arguments joined by one blank, then
// " -> RESULT" or " -> throw "MESSAGE"", then " [on THREAD]" on a client line
// recorded on a labelled thread. Example:
//
//   simcore::record(simcore::Record::call("engine", {}, "getItem", {"15"}).returning("\"on\""));
//   // engine getItem 15 -> "on"
//
// Threads: a record is a value; it is not shared while it is being built.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "simcore/notation.h"

namespace simcore {

struct Record {
  enum class Outcome { None, Returned, Threw };

  std::string kind;
  std::vector<std::string> actor;
  std::string operation;
  std::vector<std::string> arguments;
  Outcome outcome = Outcome::None;
  std::string result;
  std::string thread;
  long long step = 0;
  long long sequence = 0;
  std::string line;

  // A call: KIND ACTOR... OPERATION ARGUMENTS...
  static Record call(std::string kind, std::vector<std::string> actor, std::string operation,
                     std::vector<std::string> arguments = {});
  // A line with only a kind and arguments (trace, diag, setting, same, ...).
  static Record of(std::string kind, std::vector<std::string> arguments);
  // The echo of a scenario step, "> COMMAND".
  static Record echo(const std::string& command);
  // A line that is only text (tests, and lines that have no parts): its kind
  // is its first word.
  static Record ofLine(std::string text);

  // The call returned RESULT (a value in the notation).
  Record& returning(std::string resultText);
  // The call threw an exception with MESSAGE.
  Record& throwing(std::string message);

  // Argument I read as a value of the notation; throws ParseError for a word
  // outside it.
  Value argument(std::size_t i) const;
  // The command of an echo.
  std::string command() const;

  // The transcript line.
  std::string text() const;
};

}  // namespace simcore
