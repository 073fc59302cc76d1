#pragma once
// The printer's consumables server: opening the toner bottle cover and
// resetting the waste toner counter are accepted and have no effect here.
//
// Threads: any thread may call; the server has no state, so it takes no lock
// and owns no active object. It never registers with the config connector, so
// none of its config client callbacks, which all do nothing, is called.

#include <cstdint>
#include <memory>
#include <string>

#include "tovi/printer.h"
#include "zelk_configclient.h"

namespace zelk {

class ZelkConsumables : public tovi::IConsumableServer,
                        public ZelkConfigClient,
                        public std::enable_shared_from_this<ZelkConsumables> {
public:
  ZelkConsumables() = default;
  ZelkConsumables(const ZelkConsumables&) = delete;
  ZelkConsumables& operator=(const ZelkConsumables&) = delete;

  // IConsumableServer: both accepted without effect; the client is not kept.
  void openTonerBottleCover(std::int32_t value, std::shared_ptr<tovi::IConsumableClient> client) override;
  void resetWasteTonerCounter() override;
};

}  // namespace zelk
