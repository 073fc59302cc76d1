#pragma once
// The central server of the module, driven through six phases by the module.
//
// Threads: the phases run only on mActiveObject's thread (the module's); each
// checks that it does. mActiveObject is set at construction and never changes.

#include <memory>

#include "activeobject/IActiveObject.h"

namespace zelk {

class ZelkServer : public std::enable_shared_from_this<ZelkServer> {
public:
  explicit ZelkServer(std::shared_ptr<IActiveObject> activeObject);
  ZelkServer(const ZelkServer&) = delete;
  ZelkServer& operator=(const ZelkServer&) = delete;

  void registerPhase();
  void connectPhase();
  void preparePhase();
  void stopPhase();
  void disconnectPhase();
  void terminatePhase();

private:
  // Reports "Wrong thread" when a phase runs off the active object's thread;
  // the phase carries on either way.
  void checkPhaseThread() const;

  std::shared_ptr<IActiveObject> mActiveObject;
};

}  // namespace zelk
