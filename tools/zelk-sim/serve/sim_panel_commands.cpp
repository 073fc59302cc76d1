/*
 * Queues lines and passes them one by one to the prompt. readLine() takes being called again as
 * the sign that the line before is done, and answers it with what the two streams captured.
 * Answers are called without the lock held, so one may submit another line.
 */
#include "sim_panel_commands.h"
#include "threadsafety/mutex.h"

#include <utility>

namespace zelksim {
namespace {

constexpr const char* kEnded = "the simulator ended before the line ran";

}  // namespace

PanelCommands::~PanelCommands() { end(); }

void PanelCommands::end() {
  answerPending();
  std::deque<Entry> unread;
  {
    threadsafety::MutexLock lock(mMutex);
    mClosed = true;
    mEnded = true;
    unread.swap(mQueue);
  }
  for (Entry& entry : unread) {
    if (entry.answer) entry.answer({kEnded, ""});
  }
}

void PanelCommands::submit(std::string line, Answer answer) {
  {
    threadsafety::MutexLock lock(mMutex);
    if (!mEnded) {
      mQueue.push_back({std::move(line), std::move(answer)});
      // A moved-from std::function is in an unspecified state; clearing it marks the line as
      // queued for the test below.
      answer = nullptr;
    }
  }
  if (answer) answer({kEnded, ""});
  mQueued.notifyOne();
}

void PanelCommands::close() {
  {
    threadsafety::MutexLock lock(mMutex);
    mClosed = true;
  }
  mQueued.notifyOne();
}

void PanelCommands::answerPending() {
  if (mPending) mPending({mErrors.str(), mConsole.str()});
  mPending = nullptr;
  mErrors.str("");
  mConsole.str("");
}

std::optional<std::string> PanelCommands::readLine(const std::string&) {
  answerPending();
  threadsafety::MutexLock lock(mMutex);
  mQueued.wait(mMutex, [this]() ZELK_REQUIRES(mMutex) { return !mQueue.empty() || mClosed; });
  // After close() the lines already queued are still returned; only an empty queue ends the input.
  if (mQueue.empty()) return std::nullopt;
  Entry entry = std::move(mQueue.front());
  mQueue.pop_front();
  mPending = std::move(entry.answer);
  return std::move(entry.line);
}

}  // namespace zelksim
