/*
 * Answers HTTP requests by path once refusal() has passed their Host and Origin. The page and the
 * script are answered at once, while a command line goes to mCommands with a callback that sends
 * the answer when the outcome is known.
 */
#include "sim_panel_site.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "sim_panel_page.h"

namespace zelksim {
namespace {

HttpResponse text(unsigned status, const std::string& message) {
  return {status, "text/plain; charset=utf-8", message + "\n"};
}

// The command line of a request's body: one line, its line end dropped.
bool commandLine(std::string body, std::string& line) {
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  // Line ends at the close are gone by now, so one still found divides two lines: "wait\r\n"
  // passes as "wait", "a\nb" does not.
  if (body.find_first_of("\r\n") != std::string::npos) return false;
  line = std::move(body);
  return true;
}

}  // namespace

std::optional<HttpResponse> PanelSite::refusal(const HttpRequest& request) const {
  // The match is exact and includes the port: "localhost" does not match an allowed
  // "localhost:8765".
  if (!mHosts.empty() && std::find(mHosts.begin(), mHosts.end(), request.host) == mHosts.end()) {
    return text(403, "the Host \"" + request.host + "\" is not the address the panel is served at");
  }
  // A POST without an Origin passes; one that has it must name the same host and port as its Host.
  if (request.method == "POST" && !request.origin.empty() && request.origin != "http://" + request.host) {
    return text(403, "a command is taken only from the panel's own page, not from " + request.origin);
  }
  return std::nullopt;
}

void PanelSite::handle(const HttpRequest& request, const HttpServer::Responder& respond) const {
  if (const std::optional<HttpResponse> refused = refusal(request)) return respond(*refused);
  // "/panel.js?v=2" becomes "/panel.js"; without a '?' the whole target is kept.
  const std::string path = request.target.substr(0, request.target.find('?'));
  if (path == "/" || path == "/panel.js") {
    if (request.method != "GET") return respond(text(405, request.method + " " + path + ": only GET"));
    if (path == "/") return respond({200, "text/html; charset=utf-8", panelPage()});
    return respond({200, "text/javascript; charset=utf-8", panelScript()});
  }
  if (path != "/command") return respond(text(404, "no " + path + " here: the panel is at /"));
  if (request.method != "POST")
    return respond(text(405, request.method + " /command: only POST, the line as the body"));
  std::string line;
  if (!commandLine(request.body, line)) return respond(text(400, "a command is one line"));
  // respond is copied into the callback, which therefore does not depend on the caller's reference
  // still being alive.
  mCommands.submit(std::move(line), [respond](const PanelCommands::Outcome& outcome) {
    const nlohmann::json answer = {{"ok", outcome.error.empty()}, {"error", outcome.error}, {"output", outcome.output}};
    // A failed command is also a 200, told apart by "ok". Output that is not valid UTF-8 would
    // make dump() throw; the replace handler substitutes those bytes.
    respond({200, "application/json", answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
  });
}

}  // namespace zelksim
