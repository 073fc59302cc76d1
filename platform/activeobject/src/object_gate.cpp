/*
 * A hold only raises a flag and counts nothing. The worker's park later counts the items kept
 * back, and posts after it add theirs singly. Release and stop share letGo, which gives the whole
 * count back.
 */
#include "object_gate.h"

#include <mutex>

namespace activeobject {

bool ObjectGate::hold() {
  std::lock_guard<ParkingLock> lock(mLock);
  if (mStopping || mHeld.load(std::memory_order_relaxed)) return false;  // [G4]
  mHeld.store(true);                                                     // [G1]
  return true;
}

bool ObjectGate::release(bool& wake) {
  std::lock_guard<ParkingLock> lock(mLock);
  if (!mHeld.load(std::memory_order_relaxed)) return false;
  wake = letGo();
  return true;
}

bool ObjectGate::stop() {
  std::lock_guard<ParkingLock> lock(mLock);
  mStopping = true;  // [G4]
  return mHeld.load(std::memory_order_relaxed) && letGo();
}

// [G3], [G5]
bool ObjectGate::letGo() {
  const bool parked = mParked;
  if (parked) {
    mWork.releaseHeldBack(mHeldItems);
    mHeldItems = 0;
    mParked = false;
  }
  mHeld.store(false);  // [G1]
  return parked;
}

bool ObjectGate::keepBack(std::uint64_t number) {
  std::lock_guard<ParkingLock> lock(mLock);
  if (!mParked || number < mParkedAt) return false;  // [G3]
  ++mHeldItems;
  mWork.holdBack(1);
  return true;
}

bool ObjectGate::park(std::uint64_t head) {
  std::lock_guard<ParkingLock> lock(mLock);
  // A release may have come since the worker saw the gate engaged; it woke nobody, so sleeping now
  // could last forever.
  if (!mHeld.load()) return false;
  const std::uint64_t claimed = mClaims.load();  // [G1], [G3]
  mParked = true;
  mParkedAt = claimed;
  // With head 5 and 8 claimed, items 5 to 7 count here; number 8 counts itself in keepBack.
  mHeldItems = claimed - head;
  mWork.holdBack(mHeldItems);
  return true;
}

}  // namespace activeobject
