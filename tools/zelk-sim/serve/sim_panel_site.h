#pragma once
// What the panel's server answers: the page (GET /) and its script
// (GET /panel.js), both embedded in the program, and the command lines the
// page sends (POST /command, the line as the body), which it hands to the
// prompt (sim_panel_commands.h) and answers with a JSON object:
// {"ok": true|false, "error": "...", "output": "..."}. The event stream
// (GET /events) is the server's own, checked with refusal().
//
// The page runs simulator commands, so a command is taken only from the
// page itself: a request whose Origin names another site is refused (403),
// as is one whose Host is no name of the served address (DNS rebinding),
// unless the server serves any address.
//
// Threads: handle() runs on the server's thread.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim_http_server.h"
#include "sim_panel_commands.h"

namespace zelksim {

class PanelSite {
public:
  explicit PanelSite(PanelCommands& commands) : mCommands(commands) {}

  // The Host values a request may carry (the address and port as written in
  // a URL, localhost:PORT); none (the default): any. Set before serving.
  void allowHosts(std::vector<std::string> hosts) { mHosts = std::move(hosts); }

  void handle(const HttpRequest& request, const HttpServer::Responder& respond) const;
  // The answer refusing REQUEST (its Host or Origin), or none; for the
  // event stream too.
  std::optional<HttpResponse> refusal(const HttpRequest& request) const;

private:
  PanelCommands& mCommands;
  std::vector<std::string> mHosts;
};

}  // namespace zelksim
