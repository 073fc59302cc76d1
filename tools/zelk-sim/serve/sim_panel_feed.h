#pragma once
// Between the transcript and the page's event streams: every transcript
// record goes out as a "line" event (its text and its JSON form, for the
// live transcript), and every record that changes the panel
// (sim_panel_model.h) as a "change" event holding the part it changed:
// "part", the keys leading to it, and "value", that part of the panel. A new
// stream begins with the whole panel as it is, a "state" event, and the last
// lines kept, so that a page opened late shows what happened before it.
//
// A stream's first event is "hello", whose "seq" is that of the last event
// the stream begins with. Each event's data is one JSON object with "seq"
// (its place among the events) and "at" (when the line or record was taken,
// in milliseconds since 1970, for the page to tell how long it took to show
// it).
//
// Threads: take() from any thread (the transcript's writers); start() from
// the server's thread. One mutex guards the model and the kept lines; the
// publisher is called with it held, in order, and must only hand the event on.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "sim_http_server.h"
#include "sim_panel_model.h"
#include "simcore/record.h"
#include "threadsafety/mutex.h"

namespace zelksim {

class PanelFeed {
public:
  using Publisher = std::function<void(long long sequence, std::string event)>;

  explicit PanelFeed(std::size_t keptLines = 2000);

  void setPublisher(Publisher publisher);
  // One transcript record and its line as the text transcript shows it.
  void take(const simcore::Record& record, const std::string& text);
  // What a new event stream begins with.
  HttpServer::StreamStart start() const;

private:
  std::string stateEvent(long long sequence, long long at) const ZELK_REQUIRES(mMutex);
  std::string changeEvent(long long sequence, long long at) const ZELK_REQUIRES(mMutex);
  void publish(long long sequence, const std::string& event) ZELK_REQUIRES(mMutex);

  const std::size_t mKeptLines;
  mutable threadsafety::Mutex mMutex;
  Publisher mPublisher ZELK_GUARDED_BY(mMutex);
  PanelModel mModel ZELK_GUARDED_BY(mMutex);
  std::deque<std::string> mLines ZELK_GUARDED_BY(mMutex);  // the last line events
  long long mSequence ZELK_GUARDED_BY(mMutex) = 0;
  long long mStateAt ZELK_GUARDED_BY(mMutex) = 0;  // when the panel last changed
};

}  // namespace zelksim
