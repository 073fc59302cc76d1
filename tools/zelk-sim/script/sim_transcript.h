#pragma once
// The simulator's transcript: every line that crosses the module's boundary,
// written as it happens, in text or as one JSON object per line, and kept per
// step so that expect and expect-not can look at the output of the last step.
//
// Threads: write() may be called from any thread (the stand-ins record from
// their own threads and the module's); the step operations and lastOutput()
// from the scenario thread. One mutex guards the output and the kept lines;
// nothing is called out of this class while it is held.

#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

namespace zelksim {

class Transcript {
public:
  enum class Format { Text, Jsonl };

  Transcript(std::ostream& out, Format format);
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  // One transcript line, in text form.
  void write(const std::string& line);

  // Starts a step: writes the echo "> COMMAND". A check step (expect,
  // expect-not) keeps the output of the step before it as the one to check.
  void beginStep(const std::string& command, bool check);
  // Ends a step: flushes what was written.
  void endStep();

  // The lines written during the last step that was not a check, in order
  // (the echo not included).
  std::vector<std::string> lastOutput() const;

private:
  void emit(const std::string& line);  // caller holds mMutex

  mutable std::mutex mMutex;
  std::ostream& mOut;                   // guarded by mMutex
  const Format mFormat;
  std::vector<std::string> mCurrent;    // guarded by mMutex: the running step's lines
  std::vector<std::string> mLast;       // guarded by mMutex: the last non-check step's lines
  bool mCurrentIsCheck = false;         // guarded by mMutex
};

}  // namespace zelksim
