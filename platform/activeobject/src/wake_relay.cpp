#include "wake_relay.h"

#include <deque>
#include <new>
#include <utility>

#include "spin_lock.h"

namespace activeobject {
namespace {

// Wake-ups a worker makes before it turns to its own items while another
// worker relays: enough that the relays double with each round.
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
    if (state.relaying > 0 && queueForRelay(state, spot)) return;
    ++state.relaying;
  }
  spot->wake();
}

// A relay leaves with sleepers still queued only while another worker is
// counted as relaying: that one looks at the queue before it leaves.
void WakeRelay::serve() {
  Relay& state = relay();
  for (int woken = 0;; ++woken) {
    std::shared_ptr<ParkingSpot> sleeper;
    {
      SpinLock::Guard lock(state.mutex);
      if (state.queued.empty() || (woken >= kWakesPerServe && state.relaying > 1)) {
        --state.relaying;
        return;
      }
      sleeper = std::move(state.queued.front());
      state.queued.pop_front();
      ++state.relaying;
    }
    sleeper->wake();
  }
}

}  // namespace activeobject
