#include "simcore/recorder.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace simcore {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

LineSink& sink() {
  static LineSink s;
  return s;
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

void setRecorder(LineSink newSink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  sink() = std::move(newSink);
}

void record(const std::string& line) {
  if (counting()) {
    countLine(line);
    return;
  }
  // Held while the sink runs, so that lines from different threads are never
  // interleaved and keep the order in which they happened.
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (sink()) sink()(line);
}

void setCounting(bool on) { countingOn().store(on, std::memory_order_relaxed); }

bool counting() { return countingOn().load(std::memory_order_relaxed); }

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
    if (count.count() > 0) out.emplace_back(count.kind(), count.count());
  }
  return out;
}

RecordCapture::RecordCapture() {
  setRecorder([this](const std::string& line) {
    threadsafety::MutexLock lock(mMutex);
    mLines.push_back(line);
  });
}

RecordCapture::~RecordCapture() { setRecorder(nullptr); }

std::vector<std::string> RecordCapture::lines() const {
  threadsafety::MutexLock lock(mMutex);
  return mLines;
}

std::vector<std::string> RecordCapture::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& line : lines()) {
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
  mLines.clear();
}

}  // namespace simcore
