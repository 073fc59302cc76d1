#include "activeobject/IObjectFactory.h"

#include "active_object.h"
#include "activeobject/touch_recorder.h"
#include "plain_active_object.h"
#include "simcore/work_tracker.h"

namespace activeobject {
namespace {

// The thread's recorder notes every object made for it, of either
// implementation.
std::shared_ptr<IActiveObject> noted(std::shared_ptr<IActiveObject> object) {
  if (auto* recorder = TouchRecorder::current()) recorder->note(object);
  return object;
}

class ObjectFactory final : public IObjectFactory {
public:
  std::shared_ptr<IActiveObject> create() override { return noted(std::make_shared<ActiveObject>()); }
};

}  // namespace

std::shared_ptr<IActiveObject> makePlainActiveObject() { return noted(std::make_shared<PlainActiveObject>()); }

void waitAllIdle() { simcore::waitQuiet(); }

}  // namespace activeobject

std::shared_ptr<IObjectFactory> IObjectFactory::GetObjectFactory() {
  // Never destroyed: module statics may still create active objects while
  // this library's statics are torn down.
  static const auto* factory = new std::shared_ptr<IObjectFactory>(std::make_shared<activeobject::ObjectFactory>());
  return *factory;
}
