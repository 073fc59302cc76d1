/*
 * Counts calls by name and picks out one planned call to fail. Nothing is counted until countCalls
 * or planCallFailure switches counting on. From then on countCall tallies each call it is given
 * under its callName and returns a message only for the planned occurrence of the planned name;
 * FailureBook turns that message into a throw. The tallies and the plan share one process-wide
 * object and one mutex, and resetCallPlan empties both.
 */
#include "simcore/call_plan.h"

#include <atomic>
#include <map>

#include "threadsafety/mutex.h"

namespace simcore {
namespace {

struct CallPlan {
  std::atomic<bool> counting{false};
  threadsafety::Mutex mutex;
  std::vector<CountedCall> calls ZELK_GUARDED_BY(mutex);       // in the order of first calls
  std::map<std::string, size_t> index ZELK_GUARDED_BY(mutex);  // by name: the place in calls
  std::string plannedName ZELK_GUARDED_BY(mutex);
  long long plannedOccurrence ZELK_GUARDED_BY(mutex) = 0;
  std::string plannedMessage ZELK_GUARDED_BY(mutex);
  long long struck ZELK_GUARDED_BY(mutex) = 0;
};

CallPlan& plan() {
  // Never destroyed: stand-in threads may still call while statics are torn down.
  static auto* calls = new CallPlan;
  return *calls;
}

}  // namespace

std::string callName(const Record& call) {
  // Kind "client", actor words "cross" and "printer" and operation "print" give
  // "client.cross.printer.print". A record made from a plain line has no actor or operation, so
  // "power on" gives "power.".
  std::string name = call.kind;
  for (const std::string& word : call.actor) name += '.' + word;
  return name + '.' + call.operation;
}

void countCalls() { plan().counting.store(true); }

// Replaces any earlier plan but keeps the counts, so OCCURRENCE counts from when counting began,
// not from here.
void planCallFailure(const std::string& name, long long occurrence, const std::string& message) {
  CallPlan& calls = plan();
  {
    threadsafety::MutexLock lock(calls.mutex);
    calls.plannedName = name;
    calls.plannedOccurrence = occurrence;
    calls.plannedMessage = message;
  }
  calls.counting.store(true);
}

std::vector<CountedCall> countedCalls() {
  CallPlan& calls = plan();
  threadsafety::MutexLock lock(calls.mutex);
  return calls.calls;
}

long long plannedFailuresStruck() {
  CallPlan& calls = plan();
  threadsafety::MutexLock lock(calls.mutex);
  return calls.struck;
}

void resetCallPlan() {
  CallPlan& calls = plan();
  calls.counting.store(false);
  threadsafety::MutexLock lock(calls.mutex);
  calls.calls.clear();
  calls.index.clear();
  calls.plannedName.clear();
  calls.plannedOccurrence = 0;
  calls.plannedMessage.clear();
  calls.struck = 0;
}

std::optional<std::string> countCall(const Record& call) {
  CallPlan& calls = plan();
  if (!calls.counting.load(std::memory_order_relaxed)) return std::nullopt;
  const std::string name = callName(call);
  threadsafety::MutexLock lock(calls.mutex);
  const auto [found, added] = calls.index.emplace(name, calls.calls.size());
  if (added) calls.calls.push_back({name, 0});
  // Counts start at 1 and must equal the planned occurrence: with 2 planned, the first and third
  // calls pass.
  const long long count = ++calls.calls[found->second].count;
  if (name != calls.plannedName || count != calls.plannedOccurrence) return std::nullopt;
  ++calls.struck;
  return calls.plannedMessage;
}

}  // namespace simcore
