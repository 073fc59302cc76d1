#include "activeobject/IObjectFactory.h"

#include "active_object.h"
#include "simcore/work_tracker.h"

namespace activeobject {
namespace {

class ObjectFactory final : public IObjectFactory {
public:
  std::shared_ptr<IActiveObject> create() override { return std::make_shared<ActiveObject>(); }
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
