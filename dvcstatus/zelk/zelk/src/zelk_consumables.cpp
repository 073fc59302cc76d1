#include "zelk_consumables.h"

namespace zelk {

// The engine side handles the toner bottle itself; the callback is dropped
// when this returns.
void ZelkConsumables::openTonerBottleCover(std::int32_t /*value*/,
                                           std::shared_ptr<tovi::IConsumableClient> /*client*/) {}

void ZelkConsumables::resetWasteTonerCounter() {}


}  // namespace zelk
