#include "simcore/recorder.h"

#include <algorithm>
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

}  // namespace

void setRecorder(LineSink newSink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  sink() = std::move(newSink);
}

void record(const std::string& line) {
  // Held while the sink runs, so that lines from different threads are never
  // interleaved and keep the order in which they happened.
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (sink()) sink()(line);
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
