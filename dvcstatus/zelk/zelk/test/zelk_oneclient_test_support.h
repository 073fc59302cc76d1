#pragma once
// The fixture of the finishing and cleaning server tests: a server that one
// client of its role registers with, that client "A", what they record and
// trace, and the steps the tests of both servers take: a call that meets a
// failing config connector, a second client, and a client that withdraws
// the server from within a notification.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/IConfigServer.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "pell/contract.h"
#include "pelltest/contract_checking.h"
#include "simclients/make_client.h"
#include "simcore/recorder.h"
#include "wolt/control.h"
#include "zelk_status_test_support.h"

namespace statustest {

// SERVER is the server under test, CLIENT the interface of its one client.
template <class Server, class Client>
class OneClientServerTest : public ::testing::Test {
protected:
  explicit OneClientServerTest(const std::string& role) : mRole(role) { resetSimulators(); }
  ~OneClientServerTest() override {
    activeobject::waitAllIdle();
    resetSimulators();
  }

  static void resetSimulators() {
    configsim::reset();
    woltsim::reset();
  }

  // Without an active object, as the printer status and settings servers
  // make it: the server makes its own.
  static std::shared_ptr<Server> makeServer() { return std::make_shared<Server>(nullptr); }

  // A server with client "A" registered, the lines and traces of the
  // registration cleared.
  std::shared_ptr<Server> registeredServer() {
    auto server = makeServer();
    server->registerClient(simclients::as<Client>(mClient));
    mRecords.clear();
    mCapture.clear();
    return server;
  }

  // What the client received, once everything posted has run.
  Lines clientLines() {
    activeobject::waitAllIdle();
    return mRecords.linesStartingWith("client ");
  }

  // CALL of a registered server meets a failing config connector OPERATION,
  // whose failure must reach the caller; then the config connector fires
  // EVENT. Returns what the client received of it: the delivery is posted
  // and needs the server's lock on the server's own thread, so it arrives
  // only if the failing call released the lock on its way out.
  Lines deliveryAfterAFailure(const std::string& operation, const std::function<void(Server&)>& call,
                              const ConfigEvent& event) {
    auto server = registeredServer();
    configsim::setFailure(operation, "engine down");
    EXPECT_THROW(call(*server), std::runtime_error);
    configsim::clearFailure(operation);

    configsim::fireEvent(event.operation, values(event.args));
    return clientLines();
  }

  // Offers SERVER a second client "B" with contract checking on, then off:
  // what each refusal says, or "accepted".
  Lines refusalsOfASecondClient(Server& server) {
    Lines said;
    for (const bool checking : {true, false}) {
      const pelltest::ContractChecking guard(checking);
      try {
        server.registerClient(simclients::as<Client>(simclients::makeClient(mRole, "B")));
        said.push_back("accepted");
      } catch (const ContractViolation& e) {
        said.push_back(e.what());
      }
    }
    return said;
  }

  // Registers a WITHDRAWING client (a Withdrawal) with a new server, fires
  // EVENTS, the first of which makes the client withdraw the server once the
  // others are posted behind it, and returns what the client received.
  template <class Withdrawing>
  Lines linesOfAWithdrawingClient(const std::vector<ConfigEvent>& events) {
    auto marker = std::make_shared<EngineMarker>();
    auto client = std::make_shared<Withdrawing>(marker->reached());
    auto server = makeServer();
    client->watch(server);
    server->registerClient(client);
    configconnector::Connector::getConfigServer()->registerClient(marker);

    for (const auto& event : events) configsim::fireEvent(event.operation, values(event.args));
    configsim::fireEvent("configurationEvent", {});
    return clientLines();
  }

  const std::string mRole;
  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
  std::shared_ptr<simclients::RecordingClient> mClient = simclients::makeClient(mRole, "A");
};

}  // namespace statustest
