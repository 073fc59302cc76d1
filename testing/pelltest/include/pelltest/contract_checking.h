#pragma once
// Contract checking switched for a test: the guard sets it on construction,
// set() switches it again, and the destructor puts back what was set before
// the guard, so that no test leaves the switch changed for what runs after it.
//
// Threads: the switch is process-wide; switch it while no other thread of the
// test checks contracts.

#include "pell/contract.h"

namespace pelltest {

class ContractChecking {
public:
  explicit ContractChecking(bool enabled) : mWas(DbC::isEnabled()) { DbC::setEnabled(enabled); }
  ~ContractChecking() { DbC::setEnabled(mWas); }
  ContractChecking(const ContractChecking&) = delete;
  ContractChecking& operator=(const ContractChecking&) = delete;

  void set(bool enabled) { DbC::setEnabled(enabled); }

private:
  const bool mWas;
};

}  // namespace pelltest
