#pragma once
// The subscribers of a simulated library: clients, observers or listeners
// that it calls back on its own event thread. Each is held by shared pointer
// while registered (the library keeps its subscribers alive), and they are
// called in registration order.
//
// Threads: every operation may be called from any thread; one mutex guards
// the entries and is never held while a subscriber is called or released.

#include <cstddef>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "simcore/event_thread.h"
#include "threadsafety/mutex.h"

namespace simcore {

template <class T>
class Subscribers {
  // One registration. Withdrawing it empties it, so that a snapshot holding
  // it sees the withdrawal without searching the list again.
  struct Registration {
    int kind;
    // Guarded by the registry's mMutex, which a field of a nested struct
    // cannot name for the thread-safety analysis; empty once withdrawn.
    std::shared_ptr<T> subscriber;
  };

public:
  // Names one registration, for removeRegistration.
  using Handle = std::shared_ptr<const Registration>;

  // KIND tells registrations apart (made through different operations, or
  // for different sessions), so that a withdrawal removes only what belongs
  // to it.
  Handle add(std::shared_ptr<T> subscriber, int kind = 0) {
    auto registration = std::make_shared<Registration>(Registration{kind, std::move(subscriber)});
    threadsafety::MutexLock lock(mMutex);
    mEntries.push_back(registration);
    return registration;
  }

  // Removes the earliest entry of KIND that holds SUBSCRIBER; false if none.
  // Like the other removals, it lets go of the subscriber after unlocking, so
  // that a subscriber whose last owner this was may call back in from its
  // destructor.
  bool remove(const T* subscriber, int kind = 0) {
    return removeWhere([&](const Registration& r) { return r.kind == kind && r.subscriber.get() == subscriber; },
                       true) > 0;
  }

  // Removes the registration REGISTRATION; false if it is withdrawn already.
  bool removeRegistration(const Handle& registration) {
    return removeWhere([&](const Registration& r) { return &r == registration.get(); }, true) > 0;
  }

  // Removes every entry of KIND; how many there were.
  std::size_t removeKind(int kind) {
    return removeWhere([kind](const Registration& r) { return r.kind == kind; }, false);
  }

  // Leaves SUBSCRIBER as the only entry (none for an empty pointer).
  void replaceAll(std::shared_ptr<T> subscriber) {
    std::vector<std::shared_ptr<T>> removed;
    threadsafety::MutexLock lock(mMutex);
    removed.reserve(mEntries.size());
    for (const auto& entry : mEntries) removed.push_back(std::move(entry->subscriber));
    mEntries.clear();
    if (subscriber) mEntries.push_back(std::make_shared<Registration>(Registration{0, std::move(subscriber)}));
  }

  void clear() { replaceAll(nullptr); }

  std::size_t size() const {
    threadsafety::MutexLock lock(mMutex);
    return mEntries.size();
  }

  // The subscribers registered now, for a later forEach.
  using Snapshot = std::vector<std::shared_ptr<Registration>>;
  Snapshot snapshot() const {
    threadsafety::MutexLock lock(mMutex);
    return mEntries;
  }

  // Calls CALL(subscriber) for every subscriber of the snapshot that is
  // still registered, in registration order. Each registration is looked at
  // again right before its call, so one withdrawn in the meantime (also by
  // an earlier subscriber's callback) is skipped. A call already under way
  // is not waited for by a removal: subscribers may take, inside their
  // callbacks, locks that the withdrawing thread holds while it withdraws,
  // and waiting would deadlock. An exception from one subscriber is reported
  // and the others are still called.
  template <class Call>
  void forEach(const Snapshot& registrations, const Call& call) const {
    for (const auto& registration : registrations) {
      const std::shared_ptr<T> subscriber = current(*registration);
      if (!subscriber) continue;
      try {
        call(*subscriber);
      } catch (const std::exception& e) {
        reportCallbackError(e.what());
      } catch (...) {
        reportCallbackError("unknown exception");
      }
    }
  }

  // forEach over the subscribers registered now.
  template <class Call>
  void forEachNow(const Call& call) const {
    forEach(snapshot(), call);
  }

private:
  // Withdraws the entries that MATCH (only the earliest when FIRST_ONLY) and
  // releases their subscribers after unlocking; how many there were.
  template <class Match>
  std::size_t removeWhere(const Match& match, bool firstOnly) {
    std::vector<std::shared_ptr<T>> removed;
    threadsafety::MutexLock lock(mMutex);
    for (auto it = mEntries.begin(); it != mEntries.end();) {
      if (!match(**it)) {
        ++it;
        continue;
      }
      removed.push_back(std::move((*it)->subscriber));
      it = mEntries.erase(it);
      if (firstOnly) break;
    }
    return removed.size();
  }

  std::shared_ptr<T> current(const Registration& registration) const {
    threadsafety::MutexLock lock(mMutex);
    return registration.subscriber;
  }

  mutable threadsafety::Mutex mMutex;
  // In registration order.
  std::vector<std::shared_ptr<Registration>> mEntries ZELK_GUARDED_BY(mMutex);
};

}  // namespace simcore
