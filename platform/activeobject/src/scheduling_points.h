#pragma once
// The scheduling points installed for the process (activeobject/scheduling.h),
// as both implementations read them at each point.
//
// Threads: any thread.

#include <atomic>

#include "activeobject/scheduling.h"

namespace activeobject {

extern std::atomic<SchedulingPoints*> installedSchedulingPoints;

// Null unless a scheduler installed its points.
inline SchedulingPoints* schedulingPoints() { return installedSchedulingPoints.load(std::memory_order_acquire); }

}  // namespace activeobject
