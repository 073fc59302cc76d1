#pragma once
// The finishing server: finishing requests forwarded to the config connector
// and the printer's cross connector, and the engine's finishing notifications
// passed to the one client.
//
// Threads: IFinishingServer operations run on the client's thread,
// registerClient and unregisterClient on the printer status server's; engine
// notifications only post, and the client is called on mActiveObject's
// thread. The scoped lock of mActiveObject guards mClient and covers the
// config connector calls; ejectStack takes no lock.

#include <cstdint>
#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "threadsafety/thread_annotations.h"
#include "tovi/printer.h"
#include "zelk_configclient.h"

namespace zelk {

class ZelkFinishingServer : public tovi::IFinishingServer,
                            public ZelkConfigClient,
                            public std::enable_shared_from_this<ZelkFinishingServer> {
public:
  // Creates the server's own active object; the argument is not kept.
  explicit ZelkFinishingServer(std::shared_ptr<IActiveObject> activeObject);
  ~ZelkFinishingServer() override;
  ZelkFinishingServer(const ZelkFinishingServer&) = delete;
  ZelkFinishingServer& operator=(const ZelkFinishingServer&) = delete;

  // Stores the one client and registers with the config connector; a second
  // client is a contract failure.
  void registerClient(std::shared_ptr<tovi::IFinishingClient> client);
  // Drops the client and withdraws from the config connector, if a client
  // was registered.
  void unregisterClient();

  // IFinishingServer
  void keepGlueWarm(std::int32_t value) override;
  void setMaxStackerFillHeight(std::int32_t height) override;
  std::int32_t getMaxStackerFillHeight() override;
  void setMinFillLevel(std::int32_t level) override;
  std::int32_t getMinFillLevel() override;
  void ejectStack(const std::string& stack) override;

  // IConfigClient: the finishing notifications are posted to the client; the
  // other callbacks do nothing.
  void outputLocationStatusChanged(std::string name, const tovi::OutputLocationStatus& status) override;
  void finishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                       tovi::ConsumableStateInfo state) override;
  void wasteContainerChanged(std::string name, tovi::WasteContainerStatus status) override;
  void finishingValueAChanged(std::int32_t value) override;
  void finishingValueBChanged(std::int32_t value) override;
  void finishingValueCChanged(std::int32_t value) override;
  void finishingValueDChanged(std::int32_t value) override;
  void finishingNamedValueChanged(std::string name, std::int32_t value) override;
  void finishingFlagChanged(bool flag) override;

private:
  // Posts DELIVER to run later on mActiveObject's thread with the client
  // registered then, if any; the posted work keeps this server alive.
  template <class Deliver>
  void postToClient(Deliver deliver);

  std::shared_ptr<IActiveObject> mActiveObject;
  std::shared_ptr<tovi::IFinishingClient> mClient ZELK_GUARDED_BY(mActiveObject.get());
};

}  // namespace zelk
