#include "sim_panel_server.h"

#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "sim_prompt_reader.h"

namespace zelksim {
namespace {

// The Host values a browser sends for the address.
std::vector<std::string> hostsOf(const ServeAddress& address, unsigned short port, bool anywhere) {
  if (anywhere) return {};
  const bool local = address.address() == "127.0.0.1" || address.address() == "::1";
  std::vector<std::string> hosts{address.authority(port)};
  if (local) hosts.push_back("localhost:" + std::to_string(port));
  // A browser leaves out the port of HTTP's own.
  if (port == 80) {
    const std::string authority = address.authority(port);
    hosts.push_back(authority.substr(0, authority.rfind(':')));
    if (local) hosts.push_back("localhost");
  }
  return hosts;
}

}  // namespace

PanelServer::PanelServer(const ServeAddress& address, bool anywhere, Transcript& transcript, std::ostream& console)
    : mTranscript(transcript),
      mCommands(std::make_shared<PanelCommands>()),
      mSite(*mCommands),
      mServer([this](const HttpRequest& request, HttpServer::Responder respond) { mSite.handle(request, respond); },
              [this](const HttpRequest& request) {
                if (std::optional<HttpResponse> refused = mSite.refusal(request)) {
                  HttpServer::StreamStart start;
                  start.refusal = std::move(refused);
                  return start;
                }
                return mFeed.start();
              },
              "/events"),
      // Unbuffered, so that each line reaches both streams at once.
      mErrors(Tee(std::cerr, mCommands->errors()), 0),
      mConsole(Tee(console, mCommands->console()), 0) {
  const unsigned short port = mServer.listen(address.address(), address.port());
  mSite.allowHosts(hostsOf(address, port, anywhere));
  mUrl = "http://" + address.authority(port) + "/";
  mFeed.setPublisher([this](long long sequence, std::string event) { mServer.publish(sequence, std::move(event)); });
  mTranscript.setObserver([this](const simcore::Record& record, const std::string& text) { mFeed.take(record, text); });
  mServer.start();
}

PanelServer::~PanelServer() {
  mTranscript.setObserver(nullptr);
  mServer.stop();
}

void PanelServer::readTerminal(PanelCommands& commands) {
  // Lines read on a thread of their own: nothing cancels them, and the
  // terminal completes none.
  const std::unique_ptr<LineReader> reader = openPromptReader(std::cin, nullptr, nullptr);
  while (std::optional<std::string> line = reader->readLine("zelk> ")) commands.submit(std::move(*line), nullptr);
}

bool PanelServer::runPrompt(ScenarioFiles& files) {
  // The terminal's lines go to the same prompt, once the files (which may
  // read standard input) have run; its end ends nothing, the page goes on.
  // The reader may stay blocked until the process ends.
  std::thread([commands = mCommands] { readTerminal(*commands); }).detach();
  const bool clean = files.runPrompt(*mCommands, mConsole);
  mCommands->end();
  mServer.stop();
  return clean;
}

}  // namespace zelksim
