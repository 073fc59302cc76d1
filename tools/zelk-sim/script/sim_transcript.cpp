#include "sim_transcript.h"

#include <ostream>

#include "sim_json_line.h"
#include "sim_usage_error.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "threadsafety/mutex.h"

namespace zelksim {

Transcript::Transcript(std::ostream& out, Format format) : mOut(out), mFormat(format) {
  if (mFormat == Format::Counts) simcore::setCounting(true);
  if (mFormat == Format::Mermaid) {
    for (const std::string& statement : mDiagram.header()) mOut << statement << '\n';
  }
}

Transcript::~Transcript() {
  if (mFormat == Format::Counts) simcore::setCounting(false);
}

void Transcript::write(const simcore::Record& record) {
  writeRecorded(record);
  simcore::publish(record);
}

void Transcript::writeRecorded(const simcore::Record& record) {
  if (mFormat == Format::Counts) {
    simcore::lineCount(record.kind).add();
    return;
  }
  std::string valid = simcore::validUtf8(record.text());
  threadsafety::MutexLock lock(mMutex);
  mCurrent.push_back(std::move(valid));
  emit(record, mCurrent.back());
}

void Transcript::write(const std::string& line) { write(simcore::Record::ofLine(line)); }

void Transcript::beginStep(const std::string& command, bool check) {
  const simcore::Record echo = simcore::Record::echo(simcore::validUtf8(command));
  {
    threadsafety::MutexLock lock(mMutex);
    simcore::setStep(++mSteps);
    if (mFormat == Format::Counts) return;
    if (!mCurrentIsCheck) mLast.swap(mCurrent);
    mCurrent.clear();
    mCurrentIsCheck = check;
    // A diagram shows what a step did; the echo of a check would only repeat
    // it (a check that fails still shows its expect-failed line).
    if (mFormat != Format::Mermaid || !check) emit(echo, echo.text());
  }
  simcore::publish(echo);
}

void Transcript::endStep() {
  threadsafety::MutexLock lock(mMutex);
  mOut.flush();
}

std::vector<std::string> Transcript::lastOutput() const {
  if (mFormat == Format::Counts) {
    throw UsageError("expectations need the lines of the transcript, which --format counts does not keep");
  }
  threadsafety::MutexLock lock(mMutex);
  // While a check step runs, the step before it is kept in mLast; any other
  // step asking is itself the last step.
  return mCurrentIsCheck ? mLast : mCurrent;
}

void Transcript::finish() {
  if (mFormat != Format::Counts) return;
  threadsafety::MutexLock lock(mMutex);
  mOut << "steps " << mSteps << '\n';
  for (const auto& [kind, count] : simcore::lineCounts()) mOut << "count " << kind << ' ' << count << '\n';
  mOut.flush();
}

// Each line goes out at once, so that a process that a fault ends in the
// middle of a step still shows what led to it.
void Transcript::emit(const simcore::Record& record, const std::string& text) {
  if (mObserver) mObserver(record, text);
  if (mFormat == Format::Mermaid) {
    for (const std::string& statement : mDiagram.record(record)) mOut << statement << '\n';
    mOut << std::flush;
    return;
  }
  mOut << (mFormat == Format::Jsonl ? JsonLine::fromRecord(record) : text) << '\n' << std::flush;
}

}  // namespace zelksim
