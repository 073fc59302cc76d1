#include "zelk_serial.h"

#include <utility>

#include "billing/billing.h"
#include "tovi/to_string.h"
#include "zelk_conventions.h"
#include "zelk_scopedlock.h"

namespace zelk {

ZelkSerial::ZelkSerial(std::shared_ptr<IActiveObject> activeObject) : mActiveObject(std::move(activeObject)) {
  ZELK_TRACE_EMPTY(3);
}

ZelkSerial::~ZelkSerial() { ZELK_TRACE_EMPTY(3); }

// The billing control is fetched for every call: the connector owns it and
// the values it reports are never kept here.
tovi::SerialBilling ZelkSerial::getSerialAndBillingInfo() {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE_EMPTY(2);
  return billing::BillingConnector::GetBillingControl()->getSerialAndBillingInfo();
}

void ZelkSerial::resetSerial(tovi::Units unit) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(2, "unit=%s", tovi::ToString(unit).c_str());
  billing::BillingConnector::GetBillingControl()->resetSerial(unit);
}

void ZelkSerial::setSerial(std::int32_t serial) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(2, "serial=%d", serial);
  billing::BillingConnector::GetBillingControl()->setSerial(serial);
}

}  // namespace zelk
