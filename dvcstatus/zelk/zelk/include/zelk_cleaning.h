#pragma once
// The cleaning server: cleaning level and white-sheet series forwarded to the
// config connector, and the engine's two cleaning values passed to the client.
//
// Threads: ICleaningServer operations run on the client's thread,
// registerClient and unregisterClient on the printer status server's; engine
// notifications only post, and the client is called on mActiveObject's
// thread. The scoped lock of mActiveObject guards mClient and covers every
// config connector call. None of the ICleaningServer operations needs a client.

#include <cstdint>
#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "threadsafety/thread_annotations.h"
#include "tovi/printer.h"
#include "zelk_configclient.h"

namespace zelk {

class ZelkCleaning : public tovi::ICleaningServer,
                     public ZelkConfigClient,
                     public std::enable_shared_from_this<ZelkCleaning> {
public:
  // Creates the server's own active object; the argument is not kept.
  explicit ZelkCleaning(std::shared_ptr<IActiveObject> activeObject);
  ~ZelkCleaning() override;
  ZelkCleaning(const ZelkCleaning&) = delete;
  ZelkCleaning& operator=(const ZelkCleaning&) = delete;

  // Stores the one client and registers with the config connector; a second
  // client is a contract failure.
  void registerClient(std::shared_ptr<tovi::ICleaningClient> client);
  // Drops the client and withdraws from the config connector; nothing happens
  // without a client.
  void unregisterClient();
  // No series of white sheets is ever pending in this module.
  bool moreSheetsToBeDone() const;

  // ICleaningServer
  void setCleaningLevel(tovi::CleanMode mode) override;
  tovi::CleanMode getCleaningLevel() override;
  void startWhiteSheetsSeries() override;
  void stopWhiteSheetsSeries() override;

  // IConfigClient: the two cleaning values are posted to the client; the
  // other callbacks do nothing.
  void cleaningValueAChanged(std::int32_t value) override;
  void cleaningValueBChanged(std::int32_t value) override;

private:
  // Posts DELIVER to run later on mActiveObject's thread with the client
  // registered then, if any; the posted work keeps this server alive.
  template <class Deliver>
  void postToClient(Deliver deliver);

  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<tovi::ICleaningClient> mClient ZELK_GUARDED_BY(mActiveObject.get());
};

}  // namespace zelk
