/*
 * Numbers records and hands them to one main sink and to the subscribers, all under one mutex, so
 * that they see records in the same order. In counting mode record() only adds to a tally per kind
 * and no sink runs. RecordCapture installs itself as the main sink and keeps copies for later
 * queries, while subscriptions are separate and end through RecordSubscription::reset.
 */
#include "simcore/recorder.h"

#include <algorithm>
#include <deque>

#include "simcore/schedule.h"
#include "simcore/thread_label.h"

namespace simcore {
namespace {

struct Subscriber {
  long long id;
  RecordSink sink;
};

// Where records go, and the numbers record() fills in.
struct Sinks {
  threadsafety::Mutex mutex;
  RecordSink lineSink ZELK_GUARDED_BY(mutex);
  std::vector<Subscriber> subscribers ZELK_GUARDED_BY(mutex);
  long long nextId ZELK_GUARDED_BY(mutex) = 0;
  long long sequence ZELK_GUARDED_BY(mutex) = 0;
};

Sinks& sinks() {
  // Never destroyed: threads may still record while statics are torn down.
  static auto* s = new Sinks;
  return *s;
}

std::atomic<long long>& currentStep() {
  static std::atomic<long long> step{0};
  return step;
}

std::atomic<bool>& countingOn() {
  static std::atomic<bool> on{false};
  return on;
}

// A deque, so that the counts handed out stay where they are as kinds join.
struct LineCounts {
  threadsafety::Mutex mutex;
  std::deque<LineCount> kinds ZELK_GUARDED_BY(mutex);  // the list; the counts are atomic
};

LineCounts& lineCountTable() {
  // Never destroyed: threads may still count while statics are torn down.
  static auto* table = new LineCounts;
  return *table;
}

}  // namespace

void setRecorder(LineSink sink) {
  // An empty LineSink must become an empty record sink: wrapped in the lambda below it would look
  // set, and calling it would throw std::bad_function_call.
  if (!sink) {
    setRecordSink(nullptr);
    return;
  }
  setRecordSink([lineSink = std::move(sink)](const Record& record) { lineSink(record.text()); });
}

void setRecordSink(RecordSink sink) {
  Sinks& s = sinks();
  threadsafety::MutexLock lock(s.mutex);
  s.lineSink = std::move(sink);
}

// Every crossing recorded is a scheduling point of an exploring run, before
// the record is passed on.
void record(Record record) {
  // Comes before the sinks' mutex is taken, because the thread may wait here for its turn while
  // others need to record.
  if (schedule::active()) schedule::point(record.kind + " " + record.operation);
  if (counting()) {
    lineCount(record.kind).add();
    return;
  }
  // Thread and step are taken from the calling thread's label and the current step, over whatever
  // the caller had filled in.
  record.thread = threadLabel();
  record.step = currentStep().load(std::memory_order_relaxed);
  Sinks& s = sinks();
  // Held while the sinks run, so that records from different threads are
  // never interleaved and keep the order in which they happened.
  threadsafety::MutexLock lock(s.mutex);
  // Numbered under the same lock that covers delivery, so sequence order is delivery order. A sink
  // must not record, publish or subscribe itself, since that would take this mutex again on the
  // same thread.
  record.sequence = ++s.sequence;
  if (s.lineSink) s.lineSink(record);
  for (const Subscriber& subscriber : s.subscribers) subscriber.sink(record);
}

void record(const std::string& line) { record(Record::ofLine(line)); }

// Reaches the subscribers but not the main sink, and is no scheduling point. It draws from the
// same sequence as record(), so the main sink sees a gap where a record was published. The thread
// field stays as the caller left it.
void publish(Record record) {
  if (counting()) return;
  record.step = currentStep().load(std::memory_order_relaxed);
  Sinks& s = sinks();
  threadsafety::MutexLock lock(s.mutex);
  record.sequence = ++s.sequence;
  for (const Subscriber& subscriber : s.subscribers) subscriber.sink(record);
}

void setStep(long long step) { currentStep().store(step, std::memory_order_relaxed); }

RecordSubscription subscribe(RecordSink sink) {
  Sinks& s = sinks();
  threadsafety::MutexLock lock(s.mutex);
  // The first id is 1, which leaves 0 to mean no subscription.
  const long long id = ++s.nextId;
  s.subscribers.push_back({id, std::move(sink)});
  return RecordSubscription(id);
}

RecordSubscription& RecordSubscription::operator=(RecordSubscription&& other) noexcept {
  if (this != &other) {
    // Ends its own subscription before taking over the other's, which is left with 0, so that each
    // id is withdrawn by one owner.
    reset();
    mId = std::exchange(other.mId, 0);
  }
  return *this;
}

void RecordSubscription::reset() {
  if (mId == 0) return;
  // Declared outside the locked block, so that the sink and its captures are destroyed after
  // unlocking. As record() and publish() hold the mutex while sinks run, a delivery under way on
  // another thread has finished once the lock is taken, and none follows.
  RecordSink released;
  {
    Sinks& s = sinks();
    threadsafety::MutexLock lock(s.mutex);
    const auto found = std::find_if(s.subscribers.begin(), s.subscribers.end(),
                                    [this](const Subscriber& subscriber) { return subscriber.id == mId; });
    if (found != s.subscribers.end()) {
      released = std::move(found->sink);
      s.subscribers.erase(found);
    }
  }
  mId = 0;
}

void setCounting(bool on) { countingOn().store(on, std::memory_order_relaxed); }

bool counting() { return countingOn().load(std::memory_order_relaxed); }

// Finds the count of KIND or adds one at zero. Entries are never removed, so the reference stays
// valid after the lock is gone and a caller may keep it.
LineCount& lineCount(const std::string& kind) {
  LineCounts& counts = lineCountTable();
  threadsafety::MutexLock lock(counts.mutex);
  for (LineCount& count : counts.kinds) {
    if (count.kind() == kind) return count;
  }
  return counts.kinds.emplace_back(kind);
}

void countLine(const std::string& line) { lineCount(line.substr(0, line.find(' '))).add(); }

std::vector<std::pair<std::string, long long>> lineCounts() {
  LineCounts& counts = lineCountTable();
  threadsafety::MutexLock lock(counts.mutex);
  std::vector<std::pair<std::string, long long>> out;
  for (const LineCount& count : counts.kinds) {
    // A kind that was looked up but never counted is left out.
    if (count.count() > 0) out.emplace_back(count.kind(), count.count());
  }
  return out;
}

RecordCapture::RecordCapture() {
  // The sink holds a pointer to this capture, and replaces whichever main sink was set before.
  setRecordSink([this](const Record& record) {
    threadsafety::MutexLock lock(mMutex);
    mRecords.push_back(record);
  });
}

// Clearing takes the mutex that record() holds during delivery, so no other thread is still adding
// to mRecords when the members go. It clears whichever main sink is set, even one installed after
// this capture, and does not bring back an earlier one.
RecordCapture::~RecordCapture() { setRecorder(nullptr); }

std::vector<Record> RecordCapture::records() const {
  threadsafety::MutexLock lock(mMutex);
  return mRecords;
}

std::vector<std::string> RecordCapture::lines() const {
  std::vector<std::string> out;
  // Works on the copy that records() returns, so text is rendered without holding up threads that
  // record.
  for (const Record& record : records()) out.push_back(record.text());
  return out;
}

std::vector<std::string> RecordCapture::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& line : lines()) {
    // A line shorter than PREFIX does not match, and an empty prefix matches every line.
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  }
  return out;
}

bool RecordCapture::contains(const std::string& line) const {
  const auto all = lines();
  return std::find(all.begin(), all.end(), line) != all.end();
}

void RecordCapture::clear() {
  threadsafety::MutexLock lock(mMutex);
  mRecords.clear();
}

}  // namespace simcore
