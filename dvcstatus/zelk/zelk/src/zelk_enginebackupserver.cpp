#include "zelk_enginebackupserver.h"

#include <utility>

#include "activeobject/IObjectFactory.h"
#include "configconnector/IConfigServer.h"
#include "zelk_conventions.h"
#include "zelk_loggingaction.h"

namespace zelk {

using configconnector::Connector;

ZelkEngineBackupServer::ZelkEngineBackupServer(std::shared_ptr<tovi::IEngineBackupClient> client)
    : mActiveObject(IObjectFactory::GetObjectFactory()->create()), mClient(std::move(client)) {
  ZELK_TRACE(3, "ZelkEngineBackupServer::ZelkEngineBackupServer()");
}

ZelkEngineBackupServer::~ZelkEngineBackupServer() {
  ZELK_TRACE(3, "ZelkEngineBackupServer::~ZelkEngineBackupServer()");
}

void ZelkEngineBackupServer::setAutoBackup(bool enabled) {
  ZELK_TRACE(2, "enabled = %s", enabled ? "true" : "false");
  Connector::getConfigServer()->setAutoBackup(enabled);
}

bool ZelkEngineBackupServer::getAutoBackup() {
  ZELK_TRACE_EMPTY(2);
  return Connector::getConfigServer()->getAutoBackup();
}

void ZelkEngineBackupServer::forceBackup() {
  ZELK_TRACE_EMPTY(2);
  Connector::getConfigServer()->forceBackup();
}

// The action holds its own reference to the client, so a notification already
// posted still arrives when the session drops this server. A server made
// without a client has nobody to tell: the notification is dropped.
void ZelkEngineBackupServer::restoreBusy(bool busy) {
  auto notify = [client = mClient, busy] {
    if (client) client->restoreBusy(busy);
  };
  mActiveObject->postAction(std::shared_ptr<LoggingAction>(new LoggingAction("restoreBusy", notify)));
}

}  // namespace zelk
