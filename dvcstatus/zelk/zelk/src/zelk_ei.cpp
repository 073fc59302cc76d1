/*
 * Forwards engine item reads and writes to the config server, holding a lock on the shared active
 * object for the whole call. Each method follows the same path: take the lock, trace the
 * arguments, fetch the server and hand over the call. No item value is kept here, so a read asks
 * the server again each time.
 */
#include "zelk_ei.h"

#include <utility>

#include "configconnector/IConfigServer.h"
#include "tovi/to_string.h"
#include "zelk_conventions.h"
#include "zelk_scopedlock.h"

namespace zelk {

using configconnector::Connector;

ZelkEi::ZelkEi(std::shared_ptr<IActiveObject> activeObject) : mActiveObject(std::move(activeObject)) {
  ZELK_TRACE_EMPTY(3);
}

ZelkEi::~ZelkEi() { ZELK_TRACE_EMPTY(3); }

// Writes trace at level 1, reads at level 2. The config server is fetched for
// every call and its answers are passed on as they are.
void ZelkEi::setEiItem(const std::string& resource, const std::string& item, std::int32_t value) {
  // Taken before the trace, so the trace line and the write it announces stay under one lock until
  // the method returns.
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(1, "setEiItem() [resource=%s] [item=%s] [value=%d]", resource.c_str(), item.c_str(), value);
  Connector::getConfigServer()->setEiItem(resource, item, value);
}

void ZelkEi::setEiItemList(const std::string& resource, const std::string& item, const tovi::ItemValueList& valueList) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(1, "setEiItemList() [resource=%s] [item=%s] [valueList=%s]", resource.c_str(), item.c_str(),
             tovi::ToString(valueList).c_str());
  Connector::getConfigServer()->setEiItemList(resource, item, valueList);
}

std::int32_t ZelkEi::getEiItem(const std::string& resource, const std::string& item) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(2, "getEiItem() [resource=%s] [item=%s]", resource.c_str(), item.c_str());
  // The result is obtained while the lock is still held; the lock object is destroyed only after
  // the return value has been made.
  return Connector::getConfigServer()->getEiItem(resource, item);
}

tovi::ItemValueList ZelkEi::getEiItemList(const std::string& resource, const std::string& item) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(2, "getEiItemList() [resource=%s] [item=%s]", resource.c_str(), item.c_str());
  return Connector::getConfigServer()->getEiItemList(resource, item);
}

}  // namespace zelk
