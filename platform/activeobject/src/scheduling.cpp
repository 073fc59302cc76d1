/*
 * Swaps the process-wide scheduling points in one atomic step and returns the previous pointer for
 * restoring.
 */
#include "activeobject/scheduling.h"

#include "scheduling_points.h"

namespace activeobject {

std::atomic<SchedulingPoints*> installedSchedulingPoints{nullptr};

SchedulingPoints* setSchedulingPoints(SchedulingPoints* points) {
  return installedSchedulingPoints.exchange(points, std::memory_order_acq_rel);
}

}  // namespace activeobject
