#include "sim_transcript.h"

#include <ostream>

#include "sim_json_line.h"

namespace zelksim {

Transcript::Transcript(std::ostream& out, Format format) : mOut(out), mFormat(format) {}

void Transcript::write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCurrent.push_back(line);
  emit(line);
}

void Transcript::beginStep(const std::string& command, bool check) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mCurrentIsCheck) mLast.swap(mCurrent);
  mCurrent.clear();
  mCurrentIsCheck = check;
  emit("> " + command);
}

void Transcript::endStep() {
  std::lock_guard<std::mutex> lock(mMutex);
  mOut.flush();
}

std::vector<std::string> Transcript::lastOutput() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // While a check step runs, the step before it is kept in mLast; any other
  // step asking is itself the last step.
  return mCurrentIsCheck ? mLast : mCurrent;
}

// Each line goes out at once, so that a process that a fault ends in the
// middle of a step still shows what led to it.
void Transcript::emit(const std::string& line) {
  mOut << (mFormat == Format::Jsonl ? JsonLine::convert(line) : line) << '\n' << std::flush;
}

}  // namespace zelksim
