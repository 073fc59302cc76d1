#include "wake_relay.h"

#include <deque>
#include <new>
#include <utility>

#include "spin_lock.h"

namespace activeobject {
namespace {

// Wake-ups a worker makes before it turns to its own items: enough that the
// relays double with each round.
constexpr int kWakesPerServe = 2;

struct Relay {
  SpinLock mutex;
  std::deque<std::shared_ptr<ParkingSpot>> queued ZELK_GUARDED_BY(mutex);  // woken in this order
  // Workers woken through the relay that have not yet left serve().
  int relaying ZELK_GUARDED_BY(mutex) = 0;
};

Relay& relay() {
  // Never destroyed: workers may still wake others while statics are torn
  // down.
  static Relay* const instance = new Relay;
  return *instance;
}

// False when there is no room to queue the sleeper: its waker then wakes it
// itself, since nobody else would (its sleeping flag is cleared already).
bool queueForRelay(Relay& state, std::shared_ptr<ParkingSpot>& spot) ZELK_REQUIRES(state.mutex) {
  try {
    state.queued.push_back(std::move(spot));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

void WakeRelay::wake(std::shared_ptr<ParkingSpot> spot) {
  Relay& state = relay();
  {
    SpinLock::Guard lock(state.mutex);
    if (state.relaying > 0 && queueForRelay(state, spot)) return;  // [W1]
    ++state.relaying;                                              // [W2]
  }
  spot->wake();
}

// The sleepers a relay takes count as relaying from then on, under the same
// lock, so a relay may leave with sleepers still queued: the ones it is about
// to wake look at the queue before they leave. One section per relay, so
// that the poster filling the queue meets the relays' takes as seldom as
// possible.
void WakeRelay::serve() {
  Relay& state = relay();
  std::shared_ptr<ParkingSpot> taken[kWakesPerServe];
  int count = 0;
  {
    SpinLock::Guard lock(state.mutex);
    for (; count < kWakesPerServe && !state.queued.empty(); ++count) {
      taken[count] = std::move(state.queued.front());
      state.queued.pop_front();
    }
    state.relaying += count - 1;  // [W1], [W2]
  }
  for (int i = 0; i < count; ++i) taken[i]->wake();
}

}  // namespace activeobject
