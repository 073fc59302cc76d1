#pragma once
// The record of every call that crosses the module's boundary. Each stand-in
// writes one transcript line per call it receives or makes (see the
// simulator's transcript contract); the simulator prints them, tests capture
// them.

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "threadsafety/mutex.h"

namespace simcore {

using LineSink = std::function<void(const std::string& line)>;

// Installs the sink that receives every recorded line; an empty sink discards.
void setRecorder(LineSink sink);
void record(const std::string& line);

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
// counts each line under its kind and passes nothing to the sink. A caller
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

// Test helper: collects the recorded lines while it lives.
class RecordCapture {
public:
  RecordCapture();
  ~RecordCapture();
  RecordCapture(const RecordCapture&) = delete;
  RecordCapture& operator=(const RecordCapture&) = delete;

  std::vector<std::string> lines() const;
  // Lines that start with the prefix, in recording order.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;
  bool contains(const std::string& line) const;
  void clear();

private:
  mutable threadsafety::Mutex mMutex;
  std::vector<std::string> mLines ZELK_GUARDED_BY(mMutex);
};

}  // namespace simcore
