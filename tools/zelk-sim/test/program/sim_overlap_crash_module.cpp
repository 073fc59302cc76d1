// A module library for the exploring run's crash case: at connection it
// posts one item to each of two active objects; each item marks itself
// running, takes a third object's scoped lock (a scheduling point) and ends
// the process if the other item is running too. One after the other they
// pass; an order that starts both at once crashes.

#include <atomic>
#include <cstdlib>
#include <memory>

#include "activeobject/IObjectFactory.h"
#include "vardo/module.h"

namespace {

std::atomic<int> gRunning{0};

class OverlapCrashModule final : public vardo::Module {
public:
  OverlapCrashModule() : vardo::Module("ZELK Module") {}

  void connectModule() override {
    const auto factory = IObjectFactory::GetObjectFactory();
    mFirst = factory->create();
    mSecond = factory->create();
    mShared = factory->create();
    postOverlapCheck(mFirst);
    postOverlapCheck(mSecond);
    confirmConnectModule();
  }

  void terminateModule() override {
    mFirst.reset();
    mSecond.reset();
    mShared.reset();
    confirmTerminateModule();
  }

private:
  void postOverlapCheck(const std::shared_ptr<IActiveObject>& runner) {
    runner->postFunction([shared = mShared] {
      const int before = gRunning.fetch_add(1);
      { IActiveObject::scoped_lock lock(shared); }
      if (before > 0 || gRunning.load() > 1) std::_Exit(70);
      gRunning.fetch_sub(1);
    });
  }

  std::shared_ptr<IActiveObject> mFirst;
  std::shared_ptr<IActiveObject> mSecond;
  std::shared_ptr<IActiveObject> mShared;
};

OverlapCrashModule gModule;

}  // namespace
