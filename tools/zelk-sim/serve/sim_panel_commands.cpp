#include "sim_panel_commands.h"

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
    std::lock_guard<std::mutex> lock(mMutex);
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
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mEnded) {
      mQueue.push_back({std::move(line), std::move(answer)});
      answer = nullptr;
    }
  }
  if (answer) answer({kEnded, ""});
  mQueued.notify_one();
}

void PanelCommands::close() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mClosed = true;
  }
  mQueued.notify_one();
}

void PanelCommands::answerPending() {
  if (mPending) mPending({mErrors.str(), mConsole.str()});
  mPending = nullptr;
  mErrors.str("");
  mConsole.str("");
}

std::optional<std::string> PanelCommands::readLine(const std::string&) {
  answerPending();
  std::unique_lock<std::mutex> lock(mMutex);
  mQueued.wait(lock, [this] { return !mQueue.empty() || mClosed; });
  if (mQueue.empty()) return std::nullopt;
  Entry entry = std::move(mQueue.front());
  mQueue.pop_front();
  mPending = std::move(entry.answer);
  return std::move(entry.line);
}

}  // namespace zelksim
