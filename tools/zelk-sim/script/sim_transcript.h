#pragma once
// The simulator's transcript: every record of a line that crosses the
// module's boundary (simcore/record.h), written as it happens, rendered as
// its text, as one JSON object per line (sim_json_line.h) or as the
// statements of a Mermaid sequence diagram (sim_mermaid_diagram.h), and kept
// per step in text form so that the expectations can look at the output of
// the last step. Starting a step also tells the recorder its number
// (simcore::setStep).
//
// For load runs the transcript can be reduced to counts: while a transcript
// in that format lives, the recorder counts lines by kind instead of passing
// them on (recording clients then never build theirs), nothing is written or
// kept per step, and finish() writes the number of steps and of lines of
// each kind.
//
// Threads: write() may be called from any thread (the stand-ins record from
// their own threads and the module's); the step operations, lastOutput() and
// finish() from the scenario thread. One mutex guards the output and the kept
// lines; nothing is called out of this class while it is held but the
// observer, which must not call back into the transcript (write() and
// beginStep() publish their record to the recorder's subscribers after
// releasing it).

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "sim_mermaid_diagram.h"
#include "simcore/record.h"
#include "threadsafety/mutex.h"

namespace zelksim {

class Transcript {
public:
  enum class Format { Text, Jsonl, Counts, Mermaid };

  Transcript(std::ostream& out, Format format);
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  // OBSERVER sees every record written, with its text as written, in the
  // order written, the echo of a step included (the panel's server); set
  // before the run.
  using Observer = std::function<void(const simcore::Record& record, const std::string& text)>;
  void setObserver(Observer observer) { mObserver = std::move(observer); }

  // One line of the simulator's own, as a record: written, and passed to the
  // recorder's subscribers (simcore::publish), as the echo of a step is.
  // What is written and kept is always valid UTF-8: a byte sequence that is
  // none becomes U+FFFD (simcore::validUtf8), here and in the echo.
  void write(const simcore::Record& record);
  // One record the recorder passes on (the line sink of the platform sinks):
  // written only, its subscribers having it from the recorder.
  void writeRecorded(const simcore::Record& record);
  // One line given as text (simcore::Record::ofLine).
  void write(const std::string& line);

  // Starts a step: writes the echo "> COMMAND". A check step (expect,
  // expect-not) keeps the output of the step before it as the one to check.
  void beginStep(const std::string& command, bool check);
  // Ends a step: flushes what was written.
  void endStep();

  // The lines written during the last step that was not a check, in order
  // (the echo not included). Throws UsageError for a transcript of counts,
  // which keeps no lines.
  std::vector<std::string> lastOutput() const;

  // At the end of the run: for a transcript of counts, writes "steps N" and
  // then "count KIND N" for each kind of line, in the order in which the
  // kinds first occurred; the other formats have written everything already.
  void finish();

private:
  void emit(const simcore::Record& record, const std::string& text) ZELK_REQUIRES(mMutex);

  mutable threadsafety::Mutex mMutex;
  std::ostream& mOut ZELK_GUARDED_BY(mMutex);
  const Format mFormat;
  MermaidDiagram mDiagram ZELK_GUARDED_BY(mMutex);            // used only in the Mermaid format
  std::vector<std::string> mCurrent ZELK_GUARDED_BY(mMutex);  // the running step's lines
  std::vector<std::string> mLast ZELK_GUARDED_BY(mMutex);     // the last non-check step's lines
  bool mCurrentIsCheck ZELK_GUARDED_BY(mMutex) = false;
  long long mSteps ZELK_GUARDED_BY(mMutex) = 0;
  Observer mObserver;
};

}  // namespace zelksim
