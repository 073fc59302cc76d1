#include "zelk_swdlserver.h"

#include <utility>

#include "activeobject/IObjectFactory.h"
#include "zelk_conventions.h"
#include "zelk_loggingaction.h"

namespace zelk {

ZelkSwdlServer::ZelkSwdlServer(std::shared_ptr<tovi::ISwdlClient> client)
    : mActiveObject(IObjectFactory::GetObjectFactory()->create()), mClient(std::move(client)) {
  ZELK_TRACE(3, "ZelkSwdlServer::ZelkSwdlServer()");
}

ZelkSwdlServer::~ZelkSwdlServer() { ZELK_TRACE(3, "ZelkSwdlServer::~ZelkSwdlServer()"); }

void ZelkSwdlServer::forceSwdlUnconditional() {
  ZELK_TRACE_EMPTY(2);
  ZELK_FATAL("Not supported for non-Kestro engines");
}

std::string ZelkSwdlServer::getEngineTargetName() {
  ZELK_TRACE_EMPTY(2);
  ZELK_FATAL("Not supported for non-Kestro engines");
  return {};
}

// The engine is never reported as blocking; only the busy flag follows the
// config connector. The action holds its own copies of the client and the
// progress, so a notification already posted still arrives when the session
// drops this server. A server made without a client has nobody to tell: the
// notification is dropped.
void ZelkSwdlServer::swdlBusy(bool busy) {
  tovi::SwdlProgress progress;
  progress.setBusy(busy);
  progress.setBlocking(false);
  auto notify = [client = mClient, progress] {
    if (client) client->swdlProgressChanged(progress);
  };
  mActiveObject->postAction(std::shared_ptr<LoggingAction>(new LoggingAction("swdlBusy", notify)));
}

}  // namespace zelk
