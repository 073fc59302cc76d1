#pragma once
// The serial server: the machine's serial number with its billing information,
// read, reset and set through the billing connector.
//
// Threads: any thread may call. Each operation holds the scoped lock of the
// shared active object while it calls the billing control; the server keeps
// no data of its own.

#include <cstdint>
#include <memory>

#include "activeobject/IActiveObject.h"
#include "tovi/machine.h"

namespace zelk {

class ZelkSerial : public tovi::ISerial {
public:
  explicit ZelkSerial(std::shared_ptr<IActiveObject> activeObject);
  ~ZelkSerial() override;
  ZelkSerial(const ZelkSerial&) = delete;
  ZelkSerial& operator=(const ZelkSerial&) = delete;

  tovi::SerialBilling getSerialAndBillingInfo() override;
  void resetSerial(tovi::Units unit) override;
  void setSerial(std::int32_t serial) override;

private:
  std::shared_ptr<IActiveObject> mActiveObject;
};

}  // namespace zelk
