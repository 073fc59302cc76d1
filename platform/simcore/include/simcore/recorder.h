#pragma once
// The record of every call that crosses the module's boundary. Each stand-in
// writes one transcript line per call it receives or makes (see the
// simulator's transcript contract); the simulator prints them, tests capture
// them.

#include <functional>
#include <string>
#include <vector>

#include "threadsafety/mutex.h"

namespace simcore {

using LineSink = std::function<void(const std::string& line)>;

// Installs the sink that receives every recorded line; an empty sink discards.
void setRecorder(LineSink sink);
void record(const std::string& line);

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
