#pragma once
// The record of every call that crosses the module's boundary. Each stand-in,
// recording client, the host and the simulator hand one Record (record.h) per
// transcript line to record(); the simulator renders them (text, JSON lines,
// Mermaid), tests capture them, and anything else subscribes to them.
//
// Where records go: record() fills the record's thread, step and sequence,
// then passes it to the line sink (setRecorder, which gets its text form)
// and to every subscriber (subscribe), in the order in which they
// subscribed. The simulator's own lines (the echo of each step, got, result,
// ...), which it writes itself, reach the subscribers through publish(), so
// that a subscriber sees the whole transcript as records. One mutex is held meanwhile, so that records from different
// threads are never interleaved, every sink sees them in one order, and their
// sequence numbers follow it. A sink must therefore neither record nor
// subscribe, and should be quick: it runs on the thread that recorded.
//
// Example (a view that keeps the records of client A):
//
//   simcore::RecordSubscription subscription = simcore::subscribe([&](const simcore::Record& r) {
//     if (r.kind == "client" && r.actor.front() == "A") keep(r);
//   });
//
// Threads: every function may be called from any thread.

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "simcore/record.h"
#include "threadsafety/mutex.h"

namespace simcore {

using LineSink = std::function<void(const std::string& line)>;
using RecordSink = std::function<void(const Record& record)>;

// Installs the line sink, which receives the text form of every record; an
// empty sink discards.
void setRecorder(LineSink sink);
// Installs as the line sink one that receives the records themselves.
void setRecordSink(RecordSink sink);
// Passes RECORD on, as described above.
void record(Record record);
// A record made from a text line (Record::ofLine).
void record(const std::string& line);
// A line that its maker has written already (the simulator's own lines: the
// echo of a step, got, result, ...): passed to the subscribers alone, with
// its step and sequence filled in and no thread, since it crosses none.
void publish(Record record);

// The step that the records made from now on belong to (Record::step); the
// simulator's runner sets it as each step starts.
void setStep(long long step);

// A subscriber of the records, until the subscription is destroyed or reset.
// Destroying it waits for a record being passed to it on another thread.
class RecordSubscription {
public:
  RecordSubscription() = default;
  explicit RecordSubscription(long long id) : mId(id) {}
  ~RecordSubscription() { reset(); }
  RecordSubscription(RecordSubscription&& other) noexcept : mId(std::exchange(other.mId, 0)) {}
  RecordSubscription& operator=(RecordSubscription&& other) noexcept;
  RecordSubscription(const RecordSubscription&) = delete;
  RecordSubscription& operator=(const RecordSubscription&) = delete;

  void reset();

private:
  long long mId = 0;
};

// SINK receives every record passed on from now on.
[[nodiscard]] RecordSubscription subscribe(RecordSink sink);

// The number of lines of one kind (a line's first word) counted so far.
class LineCount {
public:
  explicit LineCount(std::string kind) : mKind(std::move(kind)) {}
  LineCount(const LineCount&) = delete;
  LineCount& operator=(const LineCount&) = delete;

  const std::string& kind() const { return mKind; }
  void add() { mCount.fetch_add(1, std::memory_order_relaxed); }
  long long count() const { return mCount.load(std::memory_order_relaxed); }

private:
  const std::string mKind;
  std::atomic<long long> mCount{0};
};

// Counting lines instead of recording them, for load runs whose transcript
// would cost more than the module's work. While counting is on, record()
// counts each record under its kind and passes nothing to the sinks. A caller
// whose line is costly to build asks counting() first and, when it is on,
// adds to its kind's count without building the line.
void setCounting(bool on);
bool counting();
// The count of KIND; the reference stays valid for the life of the process.
LineCount& lineCount(const std::string& kind);
// Adds LINE to the count of its kind.
void countLine(const std::string& line);
// Every kind counted at least once, in the order in which the kinds were
// first asked for.
std::vector<std::pair<std::string, long long>> lineCounts();

// Test helper: collects the records while it lives (as the line sink).
class RecordCapture {
public:
  RecordCapture();
  ~RecordCapture();
  RecordCapture(const RecordCapture&) = delete;
  RecordCapture& operator=(const RecordCapture&) = delete;

  std::vector<Record> records() const;
  // The records' text forms.
  std::vector<std::string> lines() const;
  // Lines that start with the prefix, in recording order.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;
  bool contains(const std::string& line) const;
  void clear();

private:
  mutable threadsafety::Mutex mMutex;
  std::vector<Record> mRecords ZELK_GUARDED_BY(mMutex);
};

}  // namespace simcore
