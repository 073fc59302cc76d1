#pragma once
// The transcript as a Mermaid sequence diagram (--format mermaid): one
// statement or a few for each record (simcore/record.h), after the header
// "sequenceDiagram".
//
// Participants: the host, the Zelk module, each server the module handed out
// (by its class name, as the "got" lines name it), the engine side (config
// connector, cross connectors, power control and system state managers, data
// repository, billing connector, Ulva and Tovi libraries), each client handle
// and the simulator's settings client. Each is declared ("participant ID as
// LABEL") just before the first statement that uses it, so the diagram lists
// them in the order in which they first take part.
//
// The echo of a step is a note over the host and the module, followed by a
// solid arrow for what the step does to the module: the host's lifecycle
// calls, a client's calls (register, get, subscribe, release, and call, to
// the server kept for the role), the settings commands, and the libraries'
// calls back into the module (engine events, busy reports, cross events,
// power and system notifications). Calls the module makes are solid arrows
// from the module, their results dashed arrows back (a crossed arrow for a
// thrown exception); a callback on a client is a solid arrow from the server
// that client's handle got for the role (from the module while none is
// known); what a client's own call or "get" obtained is a dashed arrow to the
// client; a confirmation is an arrow to the host. Trace lines are notes over
// the server of the traced class (or the module), diagnostics, contract
// failures and errors notes over the module, anything else a note over the
// host.
//
// Every text is escaped with Mermaid's entity codes (#59; for ';', #35; for
// '#', #lt; and #gt; for '<' and '>', ...), so that no transcript text can end
// a statement, start a comment or be read as markup. The text of an arrow or
// a note is broken into lines (Mermaid's "<br/>") of at most kLineWidth
// characters, kSpanLineWidth for the note over the host and the module:
// Mermaid sizes an arrow between distant participants not at all to its
// text, and a note over two participants only by half of it, so that a
// longer line runs out of its box and off the picture's edge. A text that
// would start with one of Mermaid's wrapping switches ("wrap:", "nowrap:")
// has its first character as a code.
//
// Threads: not synchronised; the transcript calls it under its own lock.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "simcore/record.h"

namespace zelksim {

class MermaidDiagram {
public:
  // The most characters of one line of an arrow's or a note's text, and of
  // one of a note over two participants.
  static constexpr size_t kLineWidth = 64;
  static constexpr size_t kSpanLineWidth = 40;

  MermaidDiagram();

  // The first statements: "sequenceDiagram" and the host's and the module's
  // declarations.
  std::vector<std::string> header();
  // The statements for one record: its parts say who calls whom with what.
  std::vector<std::string> record(const simcore::Record& record);
  // The statements for one transcript line given as text, or the echo of a
  // step ("> COMMAND").
  std::vector<std::string> line(const std::string& text);

  // A text with every character that Mermaid would read as syntax written
  // as its entity code.
  static std::string escape(const std::string& text);
  // TEXT escaped and broken into lines of at most WIDTH characters: after
  // the last ',' or at the last blank (which the break replaces) that leaves
  // the line no longer, else after WIDTH characters.
  static std::string label(const std::string& text, size_t width = kLineWidth);

private:
  struct Participant {
    std::string id;
    std::string label;
  };

  // Appends the declaration of PARTICIPANT to OUT if it has none yet, and
  // returns its identifier.
  const std::string& use(const Participant& participant, std::vector<std::string>& out);
  Participant client(const std::string& handle);
  Participant server(const std::string& className);
  Participant named(const std::string& prefix, const std::string& name, const std::string& label);
  // The server that HANDLE's ROLE calls come from: the one its "got" line
  // named, else the module.
  Participant serverOf(const std::string& handle, const std::string& role);

  std::vector<std::string> arrow(const Participant& from, const char* style, const Participant& to,
                                 const std::string& text);
  std::vector<std::string> note(const Participant& over, const std::string& text);
  std::vector<std::string> call(const Participant& callee, const std::vector<std::string>& tokens, size_t first);
  std::vector<std::string> convert(const std::vector<std::string>& tokens, const std::string& text);
  std::vector<std::string> echo(const std::string& text);
  // The arrow for one command of a step: from the host, a client or the
  // settings client to the module or a server, or from a library calling
  // back into the module; none for a command that only sets the stage.
  std::vector<std::string> stimulus(const std::vector<std::string>& tokens);

  std::set<std::string> mDeclared;
  int mNumbered = 0;
  std::map<std::string, Participant> mNamed;  // by kind ("client A", "server ZelkServer")
  std::set<std::string> mStandIns;            // the words of the stand-ins' participants ("power", "cross printer")
  std::map<std::pair<std::string, std::string>, std::string> mServers;  // (handle, role) -> class
};

}  // namespace zelksim
