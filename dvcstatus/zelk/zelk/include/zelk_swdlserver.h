#pragma once
// The software download server: tells its client when an engine software
// download makes the engine busy or free; its two requests are not supported.
//
// Threads: any thread may call; forceSwdlUnconditional and
// getEngineTargetName touch no state. swdlBusy only posts: the client is
// called on mActiveObject's thread alone. Both members are set at
// construction and never change.

#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "tovi/machine.h"

namespace zelk {

class ZelkSwdlServer : public tovi::ISwdlServer {
public:
  explicit ZelkSwdlServer(std::shared_ptr<tovi::ISwdlClient> client);
  ~ZelkSwdlServer() override;
  ZelkSwdlServer(const ZelkSwdlServer&) = delete;
  ZelkSwdlServer& operator=(const ZelkSwdlServer&) = delete;

  // Not supported for this engine: a diagnostic, nothing requested.
  void forceSwdlUnconditional() override;
  // Not supported for this engine: a diagnostic and the empty text.
  std::string getEngineTargetName() override;

  // Tells the client, later on this server's own thread, whether a software
  // download makes the engine busy. Returns at once.
  void swdlBusy(bool busy);

private:
  // Declared in this order so that the client is released before the active
  // object, whose release runs what is still queued.
  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<tovi::ISwdlClient> mClient;
};

}  // namespace zelk
