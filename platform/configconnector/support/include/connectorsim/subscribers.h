#pragma once
// The subscribers of a simulated library: clients, observers or listeners
// that it calls back on its own event thread. Each is held by shared pointer
// while registered (the library keeps its subscribers alive), and they are
// called in registration order.
//
// Threads: every operation may be called from any thread; one mutex guards
// the entries and is never held while a subscriber is called.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "simcore/event_thread.h"

namespace connectorsim {

template <class T>
class Subscribers {
public:
  // KIND tells registrations through different operations apart, so that
  // each withdrawal operation removes only what its own registration added.
  void add(std::shared_ptr<T> subscriber, int kind = 0) {
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.push_back(Entry{mNextId++, kind, std::move(subscriber)});
  }

  // Removes the earliest entry of KIND that holds SUBSCRIBER; false if none.
  // Like the other removals, it lets go of the subscriber after unlocking, so
  // that a subscriber whose last owner this was may call back in from its
  // destructor.
  bool remove(const T* subscriber, int kind = 0) {
    std::shared_ptr<T> removed;
    std::lock_guard<std::mutex> lock(mMutex);
    const auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) {
      return e.kind == kind && e.subscriber.get() == subscriber;
    });
    if (it == mEntries.end()) return false;
    removed = std::move(it->subscriber);
    mEntries.erase(it);
    return true;
  }

  // Leaves SUBSCRIBER as the only entry (none for an empty pointer).
  void replaceAll(std::shared_ptr<T> subscriber) {
    std::vector<Entry> removed;
    std::lock_guard<std::mutex> lock(mMutex);
    removed.swap(mEntries);
    if (subscriber) mEntries.push_back(Entry{mNextId++, 0, std::move(subscriber)});
  }

  void clear() { replaceAll(nullptr); }

  std::size_t size() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEntries.size();
  }

  // The subscribers registered now, for a later forEach.
  using Snapshot = std::vector<std::uint64_t>;
  Snapshot snapshot() const {
    std::lock_guard<std::mutex> lock(mMutex);
    Snapshot ids;
    ids.reserve(mEntries.size());
    for (const Entry& e : mEntries) ids.push_back(e.id);
    return ids;
  }

  // Calls CALL(subscriber) for every subscriber of the snapshot that is
  // still registered, in registration order. Each entry is looked up again
  // right before its call, so one removed in the meantime (also by an earlier
  // subscriber's callback) is skipped. A call already under way is not waited
  // for by remove(): subscribers may take, inside their callbacks, locks that
  // the withdrawing thread holds while it withdraws, and waiting would
  // deadlock. An exception from one subscriber is reported and the others are
  // still called.
  template <class Call>
  void forEach(const Snapshot& ids, const Call& call) const {
    for (const std::uint64_t id : ids) {
      const std::shared_ptr<T> subscriber = find(id);
      if (!subscriber) continue;
      try {
        call(*subscriber);
      } catch (const std::exception& e) {
        simcore::reportCallbackError(e.what());
      } catch (...) {
        simcore::reportCallbackError("unknown exception");
      }
    }
  }

private:
  struct Entry {
    std::uint64_t id;
    int kind;
    std::shared_ptr<T> subscriber;
  };

  std::shared_ptr<T> find(std::uint64_t id) const {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const Entry& e : mEntries) {
      if (e.id == id) return e.subscriber;
    }
    return nullptr;
  }

  mutable std::mutex mMutex;
  std::vector<Entry> mEntries;  // registration order; guarded by mMutex
  std::uint64_t mNextId = 0;    // guarded by mMutex
};

}  // namespace connectorsim
