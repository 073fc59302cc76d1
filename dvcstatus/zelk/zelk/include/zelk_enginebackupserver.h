#pragma once
// The engine backup server: automatic and forced engine backup through the
// config connector, and restore notifications to its client.
//
// Threads: any thread may call; setAutoBackup, getAutoBackup and forceBackup
// run on the caller's thread and take no lock. restoreBusy only posts: the
// client is called on mActiveObject's thread alone. Both members are set at
// construction and never change.

#include <memory>

#include "activeobject/IActiveObject.h"
#include "tovi/machine.h"

namespace zelk {

class ZelkEngineBackupServer : public tovi::IEngineBackupServer {
public:
  explicit ZelkEngineBackupServer(std::shared_ptr<tovi::IEngineBackupClient> client);
  ~ZelkEngineBackupServer() override;
  ZelkEngineBackupServer(const ZelkEngineBackupServer&) = delete;
  ZelkEngineBackupServer& operator=(const ZelkEngineBackupServer&) = delete;

  void setAutoBackup(bool enabled) override;
  bool getAutoBackup() override;
  void forceBackup() override;

  // Tells the client, later on this server's own thread, whether an engine
  // restore is busy. Returns at once.
  void restoreBusy(bool busy);

private:
  // Declared in this order so that the client is released before the active
  // object, whose release runs what is still queued.
  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<tovi::IEngineBackupClient> mClient;
};

}  // namespace zelk
