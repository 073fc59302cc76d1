/*
 * Implements the static Connector operations on top of the one simulated server. The operations
 * that set or clear a listener first go through recordCall and then change the server, so a
 * failure set for one of them leaves the listener as it was.
 */
#include "configconnector/IConfigServer.h"
#include "simcore/object_name.h"
#include "simcore/recorder.h"
#include "simulated_config_server.h"

namespace configconnector {
namespace {

// Records "connector OPERATION[ ARG]", or throws the failure set for
// OPERATION after recording it with the failure.
void recordCall(const std::string& operation, const std::string& argText = std::string()) {
  simcore::Record call = simcore::Record::call("connector", {}, operation);
  // The clear operations pass no text and so are recorded without arguments.
  if (!argText.empty()) call.arguments.push_back(argText);
  // When this throws, the plain record below is not written, so the call is not recorded twice.
  SimulatedConfigServer::instance()->connectorFailures().throwIfSet(operation, call);
  simcore::record(std::move(call));
}

}  // namespace

// Handing out the server is neither recorded nor able to fail on request.
std::shared_ptr<IConfigServer> Connector::getConfigServer() { return SimulatedConfigServer::instance(); }

void Connector::setSwdlServer(std::shared_ptr<ISwdlServer> server) {
  recordCall("setSwdlServer", simcore::objectRef(server));
  SimulatedConfigServer::instance()->setSwdlServer(std::move(server));
}

void Connector::setRestoreServer(std::shared_ptr<IRestoreServer> server) {
  recordCall("setRestoreServer", simcore::objectRef(server));
  SimulatedConfigServer::instance()->setRestoreServer(std::move(server));
}

void Connector::clearRestoreServer() {
  recordCall("clearRestoreServer");
  // Clearing is the same server call as setting, with a null listener; only the recorded operation
  // name differs.
  SimulatedConfigServer::instance()->setRestoreServer(nullptr);
}

void Connector::clearSwdlServer() {
  recordCall("clearSwdlServer");
  SimulatedConfigServer::instance()->setSwdlServer(nullptr);
}

}  // namespace configconnector
