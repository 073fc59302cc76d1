#pragma once
// The billing connector. Recorded lines:
// "billing getSerialAndBillingInfo -> {serial=N,billing=\"TEXT\"}",
// "billing resetSerial UNIT", "billing setSerial N".

#include <cstdint>
#include <memory>

#include "tovi/types.h"

namespace billing {

class IBillingControl {
public:
  virtual tovi::SerialBilling getSerialAndBillingInfo() = 0;
  virtual void resetSerial(tovi::Units unit) = 0;
  virtual void setSerial(std::int32_t serial) = 0;
  virtual ~IBillingControl() = default;
};

class BillingConnector {
public:
  static std::shared_ptr<IBillingControl> GetBillingControl();
};

}  // namespace billing
