#pragma once
// The queue of an active object: a ring of item slots, in segments.
//
// Slots are numbered from zero in posting order. A post claims the next
// number with one fetch_add on the claim count, fills that slot and
// publishes it through the slot's state; the worker takes the slots in
// number order, so that it reads consecutive memory and reorders nothing.
// The claim count only grows and is counted before the post returns, so it
// is also the queue's queued count for the idle accounting.
//
// A segment holds kSlots slots, one cache line each. Segments are chained
// in number order, and the chain goes on beyond the segments in use with
// spare ones, emptied segments that the worker links at its end. The
// newest pointer is where posts look first. A post whose number lies
// beyond the newest segment moves the pointer on, one segment at a time,
// with a compare-and-swap (linking a new segment at the end first when the
// chain has no spare one left); one whose number lies in an older segment
// walks back from the newest.
//
// Invariants (cited as [R1] ... where the code relies on them): reuse of
// segments without use after free and without ABA, and the slot's state.
//
// R1  A segment whose number is at least that of a claimed but unpublished
//     slot is never reused: the worker stops at that slot, so no segment
//     from there on has been emptied. A post therefore walks back safely
//     from the newest segment down to its own, and its own stays put until
//     it publishes.
// R2  Every segment is newest for a while, until a move of the pointer goes
//     beyond it; the thread that moved it then reads the claim count and
//     notes it in the segment it moved from (sealedAt). Every post that
//     could still reach that segment through the newest pointer read the
//     pointer after its claim and before the move, hence claimed below the
//     noted count (the claim, the pointer's load and swap and the count's
//     load are all sequentially consistent).
// R3  Once the worker has left a segment, the segment is reused only when
//     the worker has emptied every slot below its sealedAt, that is once
//     each of the posts of R2 has published and has left the ring alone.
//     Until then such a post holds the segment it moved from, and the
//     pointer's swap cannot mistake a reused segment for it.
// R4  Links are added only at the chain's end, with a compare-and-swap from
//     none (release, so that the linked segment's fields are seen with it),
//     by a post on the newest segment or by the worker on a segment from
//     its own on: segments in use, never a reused one.
// R5  The chain holds kMaxSegments at most, counted from the worker's
//     segment on; an emptied segment beyond that is freed.
// R6  A slot's state names the number of its current use: not published yet
//     (what its last use left, or nothing); waiting (the worker sleeps until
//     it is published; set by the worker with a compare-and-swap from what
//     it read); or published (an item, or the stop mark), set by the post
//     with an exchange, which tells the post whether it has to wake the
//     worker (ActiveObject's [A3]). One word, so that the worker going to
//     sleep and the post publishing cannot miss each other. The number makes
//     what an earlier use left read as not published, so the worker need
//     not empty the state.
//
// Threads: claim and slot from any thread (slot only for a number its
// caller claimed and has not published); the rest only on the worker.

#include <atomic>
#include <cstdint>

#include "activeobject/IActiveObject.h"

namespace activeobject {

class ItemRing {
public:
  // What a slot's state says, beside the number it says it for.
  enum Kind : std::uint64_t {
    kEmpty,
    kWaiting,  // the worker sleeps until this slot is published
    kItem,     // published: a callable
    kStop,     // published: the worker ends here
  };

  // One queued piece of work, one cache line: a callable that the post
  // moves in (a std::function, an action's runner, or the poster's own
  // callable) and that the worker runs and destroys in place, so that the
  // worker writes nothing to the slot's line and the next post to it takes
  // the line without waiting for the worker's writes.
  struct alignas(64) Slot {
    alignas(activeobject_detail::kSlotCallableAlign) unsigned char callable[activeobject_detail::kSlotCallableBytes];
    const activeobject_detail::CallableOps* ops = nullptr;
    // stateOf(number, kind) [R6]: the state of the slot's latest use; older
    // uses, of smaller numbers, read as smaller.
    std::atomic<std::uint64_t> state{stateOf(0, kEmpty)};
  };

  static constexpr std::uint64_t stateOf(std::uint64_t number, Kind kind) { return number << 3 | kind; }
  static constexpr Kind kindOf(std::uint64_t state) { return static_cast<Kind>(state & 7); }

  static constexpr std::uint64_t kSlots = 64;

  ItemRing();
  ~ItemRing();
  ItemRing(const ItemRing&) = delete;
  ItemRing& operator=(const ItemRing&) = delete;

  // The number of slots claimed so far; the idle accounting's queued count.
  std::atomic<std::uint64_t>& claims() { return mClaims; }

  // Claims the next slot and returns its number.
  std::uint64_t claim() { return mClaims.fetch_add(1); }  // [R2]

  // The slot of NUMBER, which the caller claimed and has not published.
  Slot& slot(std::uint64_t number) {
    Segment* segment = mNewest.load();  // [R1], [R2]
    if (segment->number != number / kSlots) segment = find(number / kSlots);
    return segment->slots[number % kSlots];
  }

  // Only the worker: the number of the next slot to take, every slot below
  // it emptied; that slot; and moving on past it once it is emptied.
  std::uint64_t head() const { return mHead; }
  Slot& headSlot() {
    if (mHead == mSegmentEnd) enterNextSegment();
    return mHeadSegment->slots[mHead % kSlots];
  }
  void moveOn() { ++mHead; }
  // Links the segments left behind whose posts have all published at the
  // chain's end, or frees them.
  void recycle();

private:
  struct alignas(64) Segment {
    // Written before the segment is linked (again, when reused), then read
    // only.
    std::uint64_t number = 0;  // its slots' numbers divided by kSlots
    Segment* prev = nullptr;   // the segment numbered one less, while that one is in use
    std::atomic<Segment*> next{nullptr};
    // The claim count when the newest pointer moved beyond this segment;
    // kNotSealed until the thread that moved it has noted it.
    std::atomic<std::uint64_t> sealedAt{kNotSealed};
    Segment* nextLeft = nullptr;  // only the worker, once the segment is left behind
    Slot slots[kSlots];
  };

  static constexpr std::uint64_t kNotSealed = ~std::uint64_t{0};
  // About 530 KB, after bursts that needed them, so that an object whose
  // queue fills up to some thousands of items again and again allocates no
  // more.
  static constexpr std::uint64_t kMaxSegments = 128;

  // The segment numbered NUMBER, moving the newest pointer on to it when it
  // is beyond the newest.
  Segment* find(std::uint64_t number);
  // Tries to move the newest pointer from NEWEST to the next segment; the
  // newest segment after the try.
  Segment* moveNewest(Segment* newest);
  // Links SEGMENT, numbered on from END, after END unless a segment is
  // linked there already; what is linked after END then.
  static Segment* linkAfter(Segment* end, Segment* segment);
  // Only the worker.
  void enterNextSegment();
  // Links an emptied segment at the chain's end, or frees it.
  void keep(Segment* segment);

  // Every post writes it.
  alignas(64) std::atomic<std::uint64_t> mClaims{0};
  // Every post reads it; written when it moves on.
  alignas(64) std::atomic<Segment*> mNewest;
  // Only the worker.
  alignas(64) Segment* mHeadSegment;
  std::uint64_t mHead = 0;
  std::uint64_t mSegmentEnd = kSlots;  // the number after mHeadSegment's last slot
  Segment* mEnd;                       // the chain's end, or a segment from the worker's on before it
  Segment* mFirstLeft = nullptr;       // the segments left behind, oldest first
  Segment* mLastLeft = nullptr;
};

static_assert(sizeof(ItemRing::Slot) == 64, "a slot is one cache line");

}  // namespace activeobject
