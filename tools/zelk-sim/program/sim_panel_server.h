#pragma once
// --serve: the panel's server set up for the program. The transcript's lines
// feed the panel (sim_panel_feed.h); the page's command lines, and those
// typed at the terminal, become the prompt's input once the scenario files
// have run. What the runner reports and the prompt shows goes to the
// program's own streams and also back to the page that sent the line.
//
// Threads: made, run and ended by the scenario thread; the server and the
// terminal's reader have threads of their own.

#include <boost/iostreams/stream.hpp>
#include <boost/iostreams/tee.hpp>
#include <iosfwd>
#include <memory>
#include <string>

#include "sim_http_server.h"
#include "sim_panel_commands.h"
#include "sim_panel_feed.h"
#include "sim_panel_site.h"
#include "sim_scenario_files.h"
#include "sim_serve_address.h"
#include "sim_transcript.h"

namespace zelksim {

class PanelServer {
public:
  // Serves the panel at ADDRESS (any Host accepted when ANYWHERE) and
  // observes TRANSCRIPT; CONSOLE is where the prompt's text goes. Throws
  // boost::system::system_error when the address cannot be bound.
  PanelServer(const ServeAddress& address, bool anywhere, Transcript& transcript, std::ostream& console);
  ~PanelServer();
  PanelServer(const PanelServer&) = delete;
  PanelServer& operator=(const PanelServer&) = delete;

  // Where the panel is: http://ADDRESS:PORT/
  const std::string& url() const { return mUrl; }
  // The streams to give the runner for its errors and the prompt for its text.
  std::ostream& errors() { return mErrors; }
  std::ostream& console() { return mConsole; }

  // The prompt on the page's lines and the terminal's, until quit; false
  // when the last line was a mistake. Ends the server.
  bool runPrompt(ScenarioFiles& files);

private:
  using Tee = boost::iostreams::tee_device<std::ostream, std::ostream>;

  static void readTerminal(PanelCommands& commands);

  Transcript& mTranscript;
  PanelFeed mFeed;
  // Shared with the terminal's reader, which may outlive the server.
  const std::shared_ptr<PanelCommands> mCommands;
  PanelSite mSite;
  HttpServer mServer;
  std::string mUrl;
  boost::iostreams::stream<Tee> mErrors;
  boost::iostreams::stream<Tee> mConsole;
};

}  // namespace zelksim
