#include "activeobject/IObjectFactory.h"

#include "active_object.h"
#include "activeobject/touch_recorder.h"
#include "simcore/work_tracker.h"

namespace activeobject {
namespace {

class ObjectFactory final : public IObjectFactory {
public:
  std::shared_ptr<IActiveObject> create() override {
    std::shared_ptr<IActiveObject> object = std::make_shared<ActiveObject>();
    if (auto* recorder = TouchRecorder::current()) recorder->note(object);
    return object;
  }
};

}  // namespace

void waitAllIdle() { simcore::waitQuiet(); }

}  // namespace activeobject

std::shared_ptr<IObjectFactory> IObjectFactory::GetObjectFactory() {
  // Never destroyed: module statics may still create active objects while
  // this library's statics are torn down.
  static const auto* factory = new std::shared_ptr<IObjectFactory>(std::make_shared<activeobject::ObjectFactory>());
  return *factory;
}
