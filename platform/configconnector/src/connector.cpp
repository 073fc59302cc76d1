#include "configconnector/IConfigServer.h"
#include "simcore/object_name.h"
#include "simcore/recorder.h"
#include "simulated_config_server.h"

namespace configconnector {

std::shared_ptr<IConfigServer> Connector::getConfigServer() { return SimulatedConfigServer::instance(); }

void Connector::setSwdlServer(std::shared_ptr<ISwdlServer> server) {
  simcore::record("connector setSwdlServer " + simcore::objectRef(server));
  SimulatedConfigServer::instance()->setSwdlServer(std::move(server));
}

void Connector::setRestoreServer(std::shared_ptr<IRestoreServer> server) {
  simcore::record("connector setRestoreServer " + simcore::objectRef(server));
  SimulatedConfigServer::instance()->setRestoreServer(std::move(server));
}

void Connector::clearRestoreServer() {
  simcore::record("connector clearRestoreServer");
  SimulatedConfigServer::instance()->setRestoreServer(nullptr);
}

void Connector::clearSwdlServer() {
  simcore::record("connector clearSwdlServer");
  SimulatedConfigServer::instance()->setSwdlServer(nullptr);
}

}  // namespace configconnector
