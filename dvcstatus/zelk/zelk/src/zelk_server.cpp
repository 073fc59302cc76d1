#include "zelk_server.h"

#include <utility>

#include "zelk_conventions.h"

namespace zelk {

ZelkServer::ZelkServer(std::shared_ptr<IActiveObject> activeObject) : mActiveObject(std::move(activeObject)) {
  ZELK_TRACE(3, "ZelkServer::ZelkServer()");
}

void ZelkServer::registerPhase() {
  checkPhaseThread();
  ZELK_TRACE(2, "ZelkServer::registerPhase done");
}

void ZelkServer::connectPhase() {
  checkPhaseThread();
  ZELK_TRACE(2, "ZelkServer::connectPhase done");
}

void ZelkServer::preparePhase() { checkPhaseThread(); }

void ZelkServer::stopPhase() { checkPhaseThread(); }

void ZelkServer::disconnectPhase() { checkPhaseThread(); }

void ZelkServer::terminatePhase() { checkPhaseThread(); }

void ZelkServer::checkPhaseThread() const {
  if (!mActiveObject->onThread()) ZELK_FATAL("Wrong thread");
}

}  // namespace zelk
