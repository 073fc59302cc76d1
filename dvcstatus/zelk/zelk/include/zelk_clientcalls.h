#pragma once
// Calls to several clients in turn, one client's failure kept from the others.
//
// Threads: runs on the caller's thread with whatever lock the caller holds.

#include <exception>

#include "zelk_firstfailure.h"

namespace zelk {

// Calls CALL with every client of CLIENTS (shared pointers), in order. An
// exception from one client is reported as the fatal diagnostic with its
// text ("unknown exception" for one that is no standard exception), and the
// next client is called all the same: a faulty client must not cost the
// others their notification, nor the caller its work.
template <class Clients, class Call>
void callEachClient(const Clients& clients, const Call& call) {
  for (const auto& client : clients) {
    try {
      call(*client);
    } catch (...) {
      reportFailure(std::current_exception());
    }
  }
}

}  // namespace zelk
