/*
 * Turns each transcript record into numbered server-sent events and applies it to a model of the
 * panel's state. A new stream gets that state and the kept lines as of one number, and later
 * events follow from there. One lock covers numbering, keeping and publishing, so start() cannot
 * see a record half applied.
 */
#include "sim_panel_feed.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

#include "sim_json_line.h"
#include "sim_panel_record.h"
#include "threadsafety/mutex.h"

namespace zelksim {
namespace {

using Json = nlohmann::json;

long long millisecondsNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// dump() escapes line breaks inside strings, so the data fits the single "data:" line; invalid
// UTF-8 is replaced instead of making it throw.
std::string event(const char* name, const Json& data) {
  return std::string("event: ") + name + "\ndata: " + data.dump(-1, ' ', false, Json::error_handler_t::replace) +
         "\n\n";
}

}  // namespace

PanelFeed::PanelFeed(std::size_t keptLines) : mKeptLines(keptLines) {}

void PanelFeed::setPublisher(Publisher publisher) {
  threadsafety::MutexLock lock(mMutex);
  mPublisher = std::move(publisher);
}

void PanelFeed::take(const simcore::Record& record, const std::string& text) {
  const long long at = millisecondsNow();
  const PanelRecord read = PanelRecord::of(record);
  const Json json = Json::parse(JsonLine::fromRecord(record));
  threadsafety::MutexLock lock(mMutex);
  const Json data = {{"seq", ++mSequence}, {"at", at}, {"text", text}, {"json", json}};
  mLines.push_back(event("line", data));
  if (mLines.size() > mKeptLines) mLines.pop_front();
  publish(mSequence, mLines.back());
  if (!mModel.apply(read)) return;
  mStateAt = at;
  // A change has a number of its own: if the line was 7, the change is 8, and a stream started
  // after it begins at 8 or above.
  ++mSequence;
  publish(mSequence, changeEvent(mSequence, at));
}

HttpServer::StreamStart PanelFeed::start() const {
  threadsafety::MutexLock lock(mMutex);
  HttpServer::StreamStart start;
  start.sequence = mSequence;
  // The page measures how long events take to show from the ones after this.
  start.events.push_back(event("hello", {{"seq", mSequence}}));
  start.events.push_back(stateEvent(mSequence, mStateAt));
  start.events.insert(start.events.end(), mLines.begin(), mLines.end());
  return start;
}

std::string PanelFeed::stateEvent(long long sequence, long long at) const {
  return event("state", {{"seq", sequence}, {"at", at}, {"state", mModel.state()}});
}

std::string PanelFeed::changeEvent(long long sequence, long long at) const {
  const std::vector<std::string>& part = mModel.changedPart();
  const Json* value = &mModel.state();
  // An empty part leaves the whole state as the value; a part of "a" and "b" leads to the value
  // under "b" within "a", and at() throws if a key is missing.
  for (const std::string& key : part) value = &value->at(key);
  return event("change", {{"seq", sequence}, {"at", at}, {"part", part}, {"value", *value}});
}

void PanelFeed::publish(long long sequence, const std::string& event) {
  if (mPublisher) mPublisher(sequence, event);
}

}  // namespace zelksim
