#pragma once
// The billing-counter plug-in for the Tovi billing-counter interface I
// (toviprinterbillingcounter::IServer or toviscannerbillingcounter::IServer):
// publishes one counter server through I's library, which hands it out to
// other components.
//
// Threads: registerServer and unregisterServer come from the counter server's
// owner, one at a time; getCounterServer may be called on any thread and
// reads only mCounterServer, which never changes while the plug-in lives.

#include <exception>
#include <memory>

#include "tovi/counters.h"
#include "zelk_counters.h"
#include "zelk_firstfailure.h"
#include "zelk_plugin.h"

namespace zelk {

template <class I>
class Server : public IPlugin, public I, public std::enable_shared_from_this<I> {
public:
  explicit Server(std::shared_ptr<ZelkCounters> counterServer) : mCounterServer(std::move(counterServer)) {}

  // The publication is withdrawn here only if nobody withdrew it before: a
  // later plug-in may have been published in the meantime, and the library's
  // UnregisterServer would withdraw that one.
  // A destructor must not throw: a failing withdrawal is reported.
  ~Server() override {
    if (!mPublished) return;
    try {
      I::UnregisterServer();
    } catch (...) {
      reportFailure(std::current_exception());
    }
  }

  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void registerServer() override {
    I::RegisterServer(this->shared_from_this());
    mPublished = true;
  }

  // Counts as withdrawn only once the library has taken the withdrawal, so
  // that a withdrawal that throws is tried again by the next one.
  void unregisterServer() override {
    if (!mPublished) return;
    I::UnregisterServer();
    mPublished = false;
  }

  void abandon() override { mPublished = false; }

  std::shared_ptr<tovi::ICounterServer> getCounterServer() override { return mCounterServer; }

private:
  std::shared_ptr<ZelkCounters> mCounterServer;
  bool mPublished = false;
};

}  // namespace zelk
