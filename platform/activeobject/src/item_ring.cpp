#include "item_ring.h"

#include <new>
#include <thread>
#include <utility>

namespace activeobject {

ItemRing::ItemRing()
    : mNewest(new Segment),
      mHeadSegment(mNewest.load(std::memory_order_relaxed)),
      mEnd(mNewest.load(std::memory_order_relaxed)) {}

// Every post has published by now: the chain from the worker's segment on
// holds every segment but those left behind.
ItemRing::~ItemRing() {
  while (mFirstLeft != nullptr) delete std::exchange(mFirstLeft, mFirstLeft->nextLeft);
  for (Segment* segment = mHeadSegment; segment != nullptr;) {
    delete std::exchange(segment, segment->next.load(std::memory_order_relaxed));
  }
}

// Walks back only through segments in use [R1].
ItemRing::Segment* ItemRing::find(std::uint64_t number) {
  Segment* segment = mNewest.load();  // [R2]
  while (segment->number < number) segment = moveNewest(segment);
  while (segment->number > number) segment = segment->prev;
  return segment;
}

// The note in the older segment is written before this post publishes,
// while that segment cannot have been reused. Without memory for a new
// segment the post tries again later: its place is claimed already, and the
// worker, emptying the places before it, links their segments at the end.
ItemRing::Segment* ItemRing::moveNewest(Segment* newest) {
  Segment* next = newest->next.load(std::memory_order_acquire);  // [R4]
  if (next == nullptr) {
    Segment* const fresh = new (std::nothrow) Segment;
    if (fresh == nullptr) {
      std::this_thread::yield();
      return newest;
    }
    next = linkAfter(newest, fresh);
    if (next != fresh) delete fresh;  // never seen by another thread
  }
  if (mNewest.compare_exchange_strong(newest, next)) {                  // [R2], [R3]
    newest->sealedAt.store(mClaims.load(), std::memory_order_relaxed);  // [R2]
    return next;
  }
  return newest;
}

ItemRing::Segment* ItemRing::linkAfter(Segment* end, Segment* segment) {
  segment->number = end->number + 1;
  segment->prev = end;
  segment->next.store(nullptr, std::memory_order_relaxed);
  segment->sealedAt.store(kNotSealed, std::memory_order_relaxed);
  Segment* linked = nullptr;
  // [R4]
  return end->next.compare_exchange_strong(linked, segment, std::memory_order_release, std::memory_order_acquire)
             ? segment
             : linked;
}

// The newest pointer is moved beyond the left segment, by the worker if no
// post has done so, so that its count gets noted. (It is never behind the
// worker's segment.) What can be reused is linked at the end first, so that
// the next segment need not be new.
void ItemRing::enterNextSegment() {
  recycle();
  Segment* const left = mHeadSegment;
  Segment* next = left->next.load(std::memory_order_acquire);  // [R4]
  // [R2]: the worker seals the left segment itself when no post has.
  if (next == nullptr || mNewest.load() == left) next = find(left->number + 1);
  if (mEnd == left) mEnd = next;
  left->nextLeft = nullptr;
  if (mLastLeft == nullptr) {
    mFirstLeft = left;
  } else {
    mLastLeft->nextLeft = left;
  }
  mLastLeft = left;
  mHeadSegment = next;
  mSegmentEnd += kSlots;
}

// A segment not sealed yet waits: the thread that moved the newest pointer
// beyond it seals it right after.
void ItemRing::recycle() {
  // [R3]. Relaxed: a segment is sealed by a post before it publishes, and
  // the worker has read that publication with acquire since ([A2]), or by
  // the worker itself.
  while (mFirstLeft != nullptr && mFirstLeft->sealedAt.load(std::memory_order_relaxed) <= mHead) {
    Segment* const segment = mFirstLeft;
    mFirstLeft = segment->nextLeft;
    if (mFirstLeft == nullptr) mLastLeft = nullptr;
    keep(segment);
  }
}

// Its slots are all empty again.
void ItemRing::keep(Segment* segment) {
  for (;;) {
    while (Segment* const next = mEnd->next.load(std::memory_order_acquire)) mEnd = next;  // [R4]
    if (mEnd->number - mHeadSegment->number + 1 >= kMaxSegments) {                         // [R5]
      delete segment;
      return;
    }
    if (linkAfter(mEnd, segment) == segment) {
      mEnd = segment;
      return;
    }
  }
}

}  // namespace activeobject
