/*
 * Declares both directions of scanner traffic: the session returns the server in exchange for a
 * client, requests go to the server, and state, media and cover changes reach the client.
 */
#pragma once
// Scanner status server and its client.

#include <cstdint>

#include "tovi/types.h"

namespace tovi {

class IScannerStatusClient {
public:
  virtual void scannerStateChanged(ScannerState state) = 0;
  virtual void scanMediaInfoChanged(const ScanMediaInfo& info) = 0;
  virtual void adfCoverStateChanged(const AdfCoverState& state) = 0;
  virtual void scannerFlagChanged(bool flag) = 0;
  virtual ~IScannerStatusClient() = default;
};

class IScannerStatusServer {
public:
  virtual void scannerRequestA(std::int32_t value) = 0;
  virtual ~IScannerStatusServer() = default;
};

}  // namespace tovi
