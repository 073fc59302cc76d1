#pragma once
// Which active object guards a server the simulator obtained, found from
// what the obtaining call did (activeobject::TouchRecorder): a server makes
// its active object in the call that hands it out (printer status, scanner
// status, backup, download), or locks it there when it was made before (a
// printer status server's finishing server registering its client), while
// the server that hands it out locks its own object first. So the guarding
// object is the first object the call made or locked other than the
// owner's (the object of the session or server the call was made on), and
// the owner's when there is none (the serial and EI servers share the
// session's, the billing counter servers the central server's).
//
// Threads: the thread that made the call.

#include <memory>

#include "activeobject/IActiveObject.h"
#include "activeobject/touch_recorder.h"

namespace zelksim {

std::weak_ptr<IActiveObject> guardingObject(const activeobject::TouchRecorder& recorder,
                                            const std::shared_ptr<IActiveObject>& owner);

}  // namespace zelksim
