#include "active_object.h"

#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "pell/trace.h"
#include "wake_relay.h"

namespace activeobject {
namespace {

// The flags in the low bits of the queue's word, beside its top node.
constexpr std::uintptr_t kSleeping = 1;  // the worker waits on its parking spot
constexpr std::uintptr_t kHeld = 2;      // no item starts; pushes take the gate lock
constexpr std::uintptr_t kStopping = 4;  // the worker ends once the queue is empty
constexpr std::uintptr_t kFlags = kSleeping | kHeld | kStopping;

// The spares' word: the top node's index below, the count of nodes taken
// above. The count would have to come round to the same value while one
// poster waits between reading the word and swapping it to fool it.
constexpr unsigned kTakenShift = 32;
constexpr std::uint64_t kIndexMask = 0xffffffffu;

// The spent nodes go back to the spares after so many, and after each batch.
constexpr unsigned kGiveBackEvery = 32;

// A hint to fetch the line at ADDRESS for a write that follows soon.
inline void prefetchForWriting(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address, 1);
#else
  static_cast<void>(address);
#endif
}

template <class Node>
Node* topOf(std::uintptr_t word) {
  return reinterpret_cast<Node*>(word & ~kFlags);
}

template <class Node>
std::uintptr_t wordOf(Node* node) {
  return reinterpret_cast<std::uintptr_t>(node);
}

// The stack's newest-first chain in the opposite order.
template <class Node>
Node* reversed(Node* chain) {
  Node* out = nullptr;
  while (chain != nullptr) {
    Node* const next = chain->next;
    chain->next = out;
    out = chain;
    chain = next;
  }
  return out;
}

// Sets the queue's word to CHANGE(word) and returns the word it replaced.
template <class Change>
std::uintptr_t changeWord(std::atomic<std::uintptr_t>& queue, const Change& change) {
  std::uintptr_t word = queue.load(std::memory_order_relaxed);
  while (!queue.compare_exchange_weak(word, change(word))) {
  }
  return word;
}

void reportEscapedException(const char* what) {
  pell_sds_log(__FILE__, __LINE__, __PRETTY_FUNCTION__, "ZELK", pell_sds_fatal(1, 11504, "%s", what));
}

}  // namespace

class ActiveObject::SpentNodes {
public:
  explicit SpentNodes(Worker& worker) : mWorker(worker) {}
  SpentNodes(const SpentNodes&) = delete;
  SpentNodes& operator=(const SpentNodes&) = delete;

  void add(Node* node) {
    if (node->index == 0) {
      delete node;
      return;
    }
    if (mFirst == nullptr) mLast = node;
    nextSpareOf(mWorker, node->index).store(mFirst == nullptr ? 0 : mFirst->index, std::memory_order_relaxed);
    mFirst = node;
    if (++mCount == kGiveBackEvery) giveBack();
  }

  void giveBack() {
    if (mFirst == nullptr) return;
    pushSpares(mWorker, mFirst, mLast);
    mFirst = nullptr;
    mLast = nullptr;
    mCount = 0;
  }

private:
  Worker& mWorker;
  Node* mFirst = nullptr;
  Node* mLast = nullptr;
  unsigned mCount = 0;
};

ActiveObject::Worker::~Worker() {
  const std::uint32_t count = slabCount.load(std::memory_order_relaxed);
  for (std::uint32_t slab = 0; slab < count; ++slab) delete slabs[slab].load(std::memory_order_relaxed);
}

ActiveObject::ActiveObject()
    : mWorker(std::make_shared<Worker>()), mThread([worker = mWorker] { run(worker); }), mThreadId(mThread.get_id()) {}

// Released first, so that the worker runs what it holds back; the worker is
// woken to see the stop whether or not there is work.
ActiveObject::~ActiveObject() {
  std::uintptr_t replaced = 0;
  {
    Worker& worker = *mWorker;
    std::lock_guard<ParkingLock> lock(worker.gateLock);
    if ((worker.queue.load(std::memory_order_relaxed) & kHeld) != 0) countHeldAsPending(worker);
    replaced = changeWord(worker.queue, [](std::uintptr_t word) { return (word & ~(kHeld | kSleeping)) | kStopping; });
  }
  if ((replaced & kSleeping) != 0) wakeSleeper();
  if (onThread()) {
    mThread.detach();
  } else {
    mThread.join();
  }
}

// An empty action stands in for a function that says so when it runs.
void ActiveObject::postAction(const std::shared_ptr<IAction>& action) {
  if (action) {
    post(std::function<void()>(), std::shared_ptr<IAction>(action));
  } else {
    post([] { throw std::invalid_argument("empty action posted"); }, nullptr);
  }
}

void ActiveObject::postFunction(const std::function<void()>& function) {
  post(std::function<void()>(function), nullptr);
}

void ActiveObject::postMovedFunction(std::function<void()>&& function) { post(std::move(function), nullptr); }

bool ActiveObject::onThread() const { return std::this_thread::get_id() == mThreadId; }

// Posts against the gate: hold, release and held pushes all take the gate
// lock, and hold sets kHeld in the same word a push swaps, so each push is
// either before the hold (its node is in the stack that hold counts) or
// after it (its swap fails on kHeld and it pushes under the gate lock,
// counting its item kept back itself). A push that loses its swap to a
// release pushes once more without the flag. While kHeld is set only the
// gate lock's holder changes the stack's nodes, so hold, release and the
// worker putting a batch back count them exactly.
bool ActiveObject::hold() {
  Worker& worker = *mWorker;
  std::lock_guard<ParkingLock> lock(worker.gateLock);
  std::uintptr_t word = worker.queue.load(std::memory_order_relaxed);
  do {
    if ((word & kHeld) != 0) return false;
  } while (
      !worker.queue.compare_exchange_weak(word, word | kHeld, std::memory_order_acquire, std::memory_order_relaxed));
  worker.held.store(true, std::memory_order_relaxed);
  std::uint64_t queued = 0;
  for (const Node* node = topOf<Node>(word); node != nullptr; node = node->next) ++queued;
  worker.heldItems = queued;
  worker.work.holdBack(queued);
  return true;
}

// The worker is woken only when there is something to run.
bool ActiveObject::release() {
  std::uintptr_t replaced = 0;
  {
    Worker& worker = *mWorker;
    std::lock_guard<ParkingLock> lock(worker.gateLock);
    if ((worker.queue.load(std::memory_order_relaxed) & kHeld) == 0) return false;
    countHeldAsPending(worker);
    replaced = changeWord(worker.queue, [](std::uintptr_t word) {
      const std::uintptr_t released = word & ~kHeld;
      return topOf<Node>(word) != nullptr ? released & ~kSleeping : released;
    });
  }
  if ((replaced & kSleeping) != 0 && topOf<Node>(replaced) != nullptr) wakeSleeper();
  return true;
}

// Before the flag goes, so that the items count as pending before they can
// run.
void ActiveObject::countHeldAsPending(Worker& worker) {
  worker.work.releaseHeldBack(worker.heldItems);
  worker.heldItems = 0;
  worker.held.store(false, std::memory_order_relaxed);
}

void ActiveObject::lock() { mWorker->itemLock.lock(); }

void ActiveObject::unlock() { mWorker->itemLock.unlock(); }

void ActiveObject::post(std::function<void()>&& function, std::shared_ptr<IAction>&& action) {
  Worker& worker = *mWorker;
  Node* const node = takeNode(worker);
  // Counted before it is pushed, so that a waiter never sees the process
  // quiet while this item is pending; and before the node is filled, so
  // that the count does not wait for the node's line.
  worker.work.queued();
  node->function = std::move(function);
  node->action = std::move(action);
  if (!pushUnlessHeld(node)) pushHeld(node);
}

// The helpers of the posting and running paths are inline, so that the
// library's calls to them bind directly and not through its symbol table.
inline ActiveObject::Node* ActiveObject::takeNode(Worker& worker) {
  std::uint64_t word = worker.spares.load(std::memory_order_acquire);
  while (const auto index = static_cast<std::uint32_t>(word & kIndexMask)) {
    const std::uint64_t taken = ((word >> kTakenShift) + 1) << kTakenShift;
    const std::uint32_t next = nextSpareOf(worker, index).load(std::memory_order_relaxed);
    Node* const node =
        &worker.slabs[(index - 1) / kSlabNodes].load(std::memory_order_relaxed)->nodes[(index - 1) % kSlabNodes];
    // Its line, last written by the worker, is on its way while the swap
    // waits for the spares' line.
    prefetchForWriting(node);
    if (worker.spares.compare_exchange_weak(word, taken | next, std::memory_order_acquire, std::memory_order_acquire)) {
      return node;
    }
  }
  return takeNewSlab(worker);
}

inline std::atomic<std::uint32_t>& ActiveObject::nextSpareOf(Worker& worker, std::uint32_t index) {
  return worker.slabs[(index - 1) / kSlabNodes].load(std::memory_order_acquire)->nextSpare[(index - 1) % kSlabNodes];
}

// A push leaves the taken count alone: only a take can fool another take.
void ActiveObject::pushSpares(Worker& worker, Node* first, Node* last) {
  std::atomic<std::uint32_t>& link = nextSpareOf(worker, last->index);
  std::uint64_t word = worker.spares.load(std::memory_order_relaxed);
  do {
    link.store(static_cast<std::uint32_t>(word & kIndexMask), std::memory_order_relaxed);
  } while (!worker.spares.compare_exchange_weak(word, (word & ~kIndexMask) | first->index, std::memory_order_release,
                                                std::memory_order_relaxed));
}

// Once all slabs are there, a node on its own, which the worker deletes
// when it is spent.
ActiveObject::Node* ActiveObject::takeNewSlab(Worker& worker) {
  std::uint32_t slab = worker.slabCount.load(std::memory_order_relaxed);
  do {
    if (slab == kMaxSlabs) return new Node;
  } while (!worker.slabCount.compare_exchange_weak(slab, slab + 1, std::memory_order_relaxed));
  auto* const fresh = new Slab;
  for (std::uint32_t i = 0; i < kSlabNodes; ++i) {
    fresh->nodes[i].index = slab * kSlabNodes + i + 1;
    if (i > 1) fresh->nextSpare[i - 1].store(fresh->nodes[i].index, std::memory_order_relaxed);
  }
  worker.slabs[slab].store(fresh, std::memory_order_release);
  pushSpares(worker, &fresh->nodes[1], &fresh->nodes[kSlabNodes - 1]);
  return &fresh->nodes[0];
}

// Once the swap has succeeded the item may run and end this object, so
// nothing of it is touched after that, unless the swap cleared kSleeping:
// then the worker runs nothing until this thread has woken it.
inline bool ActiveObject::pushUnlessHeld(Node* node) {
  Worker& worker = *mWorker;
  std::uintptr_t word = worker.queue.load(std::memory_order_relaxed);
  do {
    if ((word & kHeld) != 0) return false;
    node->next = topOf<Node>(word);
  } while (!worker.queue.compare_exchange_weak(word, wordOf(node) | (word & kStopping), std::memory_order_release,
                                               std::memory_order_relaxed));
  if ((word & kSleeping) != 0) wakeSleeper();
  return true;
}

// While held, only the worker may change the word (setting kSleeping), so
// the swap keeps every flag; the worker stays asleep, as it has nothing to
// run. The item is counted kept back before it is pushed.
void ActiveObject::pushHeld(Node* node) {
  Worker& worker = *mWorker;
  std::lock_guard<ParkingLock> lock(worker.gateLock);
  if (pushUnlessHeld(node)) return;
  ++worker.heldItems;
  worker.work.holdBack(1);
  std::uintptr_t word = worker.queue.load(std::memory_order_relaxed);
  do {
    node->next = topOf<Node>(word);
  } while (!worker.queue.compare_exchange_weak(word, wordOf(node) | (word & kFlags), std::memory_order_release,
                                               std::memory_order_relaxed));
}

void ActiveObject::wakeSleeper() { WakeRelay::wake(std::shared_ptr<ParkingSpot>(mWorker, &mWorker->parking)); }

void ActiveObject::run(const std::shared_ptr<Worker>& worker) {
  SpentNodes spent(*worker);
  while (Node* const batch = takeBatch(*worker)) {
    const std::size_t ran = runBatch(*worker, batch, spent);
    spent.giveBack();
    worker->work.finished(ran);
  }
}

// The worker sets kSleeping only while there is nothing it may run, in the
// same word that a push swaps, so a post either finds the flag (and wakes
// it) or comes before the flag (and the worker takes its item instead).
ActiveObject::Node* ActiveObject::takeBatch(Worker& worker) {
  const auto runnable = [&worker] {
    const std::uintptr_t word = worker.queue.load(std::memory_order_relaxed);
    return (topOf<Node>(word) != nullptr && (word & kHeld) == 0) || (word & kStopping) != 0;
  };
  if (!runnable()) worker.lookout.look(runnable);
  std::uintptr_t word = worker.queue.load(std::memory_order_relaxed);
  for (;;) {
    if (topOf<Node>(word) != nullptr && (word & kHeld) == 0) {
      if (worker.queue.compare_exchange_weak(word, word & kStopping, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
        return reversed(topOf<Node>(word));
      }
      continue;
    }
    if ((word & kStopping) != 0) return nullptr;
    if (worker.queue.compare_exchange_weak(word, word | kSleeping, std::memory_order_relaxed)) {
      worker.parking.sleep();
      WakeRelay::serve();
      word = worker.queue.load(std::memory_order_relaxed);
    }
  }
}

// The items left are counted back before the ones run are counted finished,
// so that the idle accounting never sees them as neither pending nor held.
std::size_t ActiveObject::runBatch(Worker& worker, Node* batch, SpentNodes& spent) {
  std::size_t ran = 0;
  while (batch != nullptr) {
    if (worker.held.load(std::memory_order_relaxed) && putBackIfHeld(worker, batch)) break;
    Node* const next = batch->next;
    runItem(worker, *batch);
    spent.add(batch);
    ++ran;
    batch = next;
  }
  return ran;
}

// The rest are older than everything pushed since, so they go under the
// stack's bottom, newest first.
bool ActiveObject::putBackIfHeld(Worker& worker, Node* rest) {
  std::lock_guard<ParkingLock> lock(worker.gateLock);
  std::uintptr_t word = worker.queue.load(std::memory_order_acquire);
  if ((word & kHeld) == 0) return false;
  std::uint64_t left = 0;
  for (const Node* node = rest; node != nullptr; node = node->next) ++left;
  Node* const under = reversed(rest);
  if (Node* bottom = topOf<Node>(word)) {
    while (bottom->next != nullptr) bottom = bottom->next;
    bottom->next = under;
  } else {
    while (!worker.queue.compare_exchange_weak(word, word | wordOf(under))) {
    }
  }
  worker.heldItems += left;
  worker.work.holdBack(left);
  return true;
}

inline void ActiveObject::runItem(Worker& worker, Node& node) {
  {
    std::lock_guard<ReentrantLock> lock(worker.itemLock);
    try {
      execute(node);
    } catch (const std::exception& e) {
      reportEscapedException(e.what());
    } catch (...) {
      reportEscapedException("unknown exception");
    }
  }
  // The captures go outside the item lock: their destructors may release the
  // last reference to another active object and join its thread.
  node.function = nullptr;
  node.action.reset();
}

inline void ActiveObject::execute(Node& node) {
  if (node.action) {
    node.action->execute();
  } else {
    node.function();  // an empty function throws std::bad_function_call
  }
}

}  // namespace activeobject
