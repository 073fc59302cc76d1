// A module library for the exploring run's deadlock case: at connection it
// posts one item to each of two active objects, and each item takes the
// other object's scoped lock while its own object runs it. One after the
// other they pass; when both have started, each waits for the other.

#include <memory>

#include "activeobject/IObjectFactory.h"
#include "vardo/module.h"

namespace {

class LockOrderModule final : public vardo::Module {
public:
  LockOrderModule() : vardo::Module("ZELK Module") {}

  void connectModule() override {
    const auto factory = IObjectFactory::GetObjectFactory();
    mFirst = factory->create();
    mSecond = factory->create();
    postTaking(mFirst, mSecond);
    postTaking(mSecond, mFirst);
    confirmConnectModule();
  }

  void terminateModule() override {
    mFirst.reset();
    mSecond.reset();
    confirmTerminateModule();
  }

private:
  static void postTaking(const std::shared_ptr<IActiveObject>& runner, const std::shared_ptr<IActiveObject>& other) {
    runner->postFunction([other] { IActiveObject::scoped_lock lock(other); });
  }

  std::shared_ptr<IActiveObject> mFirst;
  std::shared_ptr<IActiveObject> mSecond;
};

LockOrderModule gModule;

}  // namespace
