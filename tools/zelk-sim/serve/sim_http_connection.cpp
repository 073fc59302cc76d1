/*
 * Serves one HTTP exchange per connection as a chain of asynchronous steps on the server's thread.
 * A request is read, then refused, passed to the handler or turned into an event stream. An answer
 * is written, the client's remaining bytes are drained and the socket is closed, while a stream
 * queues its head and first events and then writes the queue one entry at a time. Each completion
 * handler holds a shared pointer to the connection, which keeps it alive, the server itself having
 * only weak ones.
 */
#include "sim_http_connection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <utility>

namespace zelksim {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr const char* kStreamHead =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";

std::string answerBytes(const HttpResponse& response) {
  const beast::string_view reason = http::obsolete_reason(http::int_to_status(response.status));
  std::string bytes = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(reason) + "\r\n";
  bytes += "Content-Type: " + response.contentType + "\r\n";
  bytes += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  bytes += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
  return bytes + response.body;
}

HttpResponse plain(unsigned status, std::string text) { return {status, "text/plain; charset=utf-8", text + "\n"}; }

std::string header(const http::request<http::string_body>& request, http::field field) {
  const auto found = request.find(field);
  return found == request.end() ? std::string() : std::string(found->value());
}

}  // namespace

HttpConnection::HttpConnection(HttpServer& server, asio::ip::tcp::socket socket)
    : mServer(server), mStream(std::move(socket)) {}

void HttpConnection::start() {
  const HttpServer::Limits& limits = mServer.mLimits;
  mParser.emplace();
  mParser->header_limit(static_cast<std::uint32_t>(limits.headBytes));
  mParser->body_limit(limits.bodyBytes);
  mStream.expires_after(limits.requestTime);
  http::async_read(mStream, mBuffer, *mParser,
                   [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRequest(error); });
}

void HttpConnection::onRequest(beast::error_code error) {
  const HttpServer::Limits& limits = mServer.mLimits;
  // The two limits are tested before the general case below, since their errors are of the same
  // HTTP category and would otherwise be answered with 400.
  if (error == http::error::body_limit) {
    writeAnswer(plain(413, "the request body is larger than " + std::to_string(limits.bodyBytes) + " bytes"));
    return;
  }
  if (error == http::error::header_limit) {
    writeAnswer(plain(431, "the request head is larger than " + std::to_string(limits.headBytes) + " bytes"));
    return;
  }
  // A request that is no HTTP gets told so; a client that went away or took
  // too long (the stream then has closed the socket) only ends here.
  if (error.category() == http::make_error_code(http::error::bad_target).category() &&
      error != http::error::end_of_stream && error != http::error::partial_message) {
    writeAnswer(plain(400, "bad request: " + error.message()));
    return;
  }
  if (error) {
    close();
    return;
  }
  // The request's deadline must not cut off a handler that answers late or an event stream that
  // stays open; writeAnswer() sets a new one.
  mStream.expires_never();
  const http::request<http::string_body>& request = mParser->get();
  HttpRequest received{std::string(request.method_string()), std::string(request.target()),
                       header(request, http::field::host), header(request, http::field::origin), request.body()};
  // The query plays no part in choosing the stream: "/a?b=1" gives "/a", and without a "?" find()
  // returns npos, so the whole target is kept.
  const std::string path = received.target.substr(0, received.target.find('?'));
  if (path == mServer.mStreamTarget && received.method == "GET") {
    openStream(received);
    return;
  }
  mServer.mHandler(received, [self = shared_from_this()](HttpResponse response) { self->answer(std::move(response)); });
}

void HttpConnection::answer(HttpResponse response) {
  asio::post(mStream.get_executor(),
             [self = shared_from_this(), response = std::move(response)] { self->writeAnswer(response); });
}

void HttpConnection::writeAnswer(const HttpResponse& response) {
  mAnswer = answerBytes(response);
  // This one deadline covers the write and the reads of drain(), which do not renew it, so a
  // client that keeps sending cannot hold the connection open.
  mStream.expires_after(mServer.mLimits.requestTime);
  asio::async_write(mStream, asio::buffer(mAnswer), [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) {
      self->close();
      return;
    }
    beast::error_code ignored;
    self->mStream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    self->drain();
  });
}

// A client whose request was refused may still be sending it; closing with
// its bytes unread would reset the connection and could lose the answer on
// the way, so they are read and dropped until the client closes its side
// (within the request time).
void HttpConnection::drain() {
  mStream.async_read_some(asio::buffer(mIgnored), [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) {
      self->close();
      return;
    }
    self->drain();
  });
}

void HttpConnection::openStream(const HttpRequest& request) {
  // An event published while this runs is not lost: publish() posts it to this same thread, so
  // send() is reached only after the stream is admitted and mStartSequence is set.
  HttpServer::StreamStart start = mServer.mStreamStarter(request);
  if (start.refusal) {
    writeAnswer(*start.refusal);
    return;
  }
  if (!mServer.admitStream(shared_from_this())) {
    writeAnswer(plain(503, "too many event streams are open (" + std::to_string(mServer.mLimits.streams) + ")"));
    return;
  }
  mStartSequence = start.sequence;
  mPending.push_back(std::make_shared<const std::string>(kStreamHead));
  mPendingBytes += mPending.back()->size();
  for (std::string& event : start.events) {
    mPendingBytes += event.size();
    mPending.push_back(std::make_shared<const std::string>(std::move(event)));
  }
  writeNext();
  watchForClose();
}

void HttpConnection::send(long long sequence, const std::shared_ptr<const std::string>& event) {
  // With a start sequence of 7, event 7 is dropped, as the first events already cover it, and 8 is
  // queued. A closed stream can stay in the server's list until its last handler has run.
  if (sequence <= mStartSequence || !mStream.socket().is_open()) return;
  // A client that does not read would make the server keep every event for
  // it: past the limit it is closed instead.
  if (mPendingBytes + event->size() > mServer.mLimits.streamBacklogBytes) {
    // With the default limit of 16777216 bytes and 16777000 pending, an event of 216 bytes still
    // fits and one of 217 ends up here.
    close();
    return;
  }
  mPendingBytes += event->size();
  mPending.push_back(event);
  writeNext();
}

void HttpConnection::writeNext() {
  // Asynchronous writes on one stream must not overlap, or their bytes could mix; mWriting lets
  // one run, and its handler starts the next.
  if (mWriting || mPending.empty()) return;
  mWriting = true;
  const std::shared_ptr<const std::string> next = mPending.front();
  asio::async_write(mStream, asio::buffer(*next),
                    [self = shared_from_this(), next](beast::error_code error, std::size_t) {
                      self->mWriting = false;
                      if (error) {
                        self->close();
                        return;
                      }
                      // close() may have emptied the queue while the write ran. Popping then would
                      // act on an empty deque, and subtracting would wrap the unsigned count.
                      if (!self->mPending.empty() && self->mPending.front() == next) {
                        self->mPending.pop_front();
                        self->mPendingBytes -= next->size();
                      }
                      self->writeNext();
                    });
}

// An event stream's client sends nothing after its request; a read that ends
// tells that it went away, also while no event is being written.
void HttpConnection::watchForClose() {
  // This pending read also keeps an idle stream's connection alive, since the server's list holds
  // weak pointers.
  mStream.socket().async_read_some(asio::buffer(mIgnored),
                                   [self = shared_from_this()](beast::error_code error, std::size_t) {
                                     if (error) {
                                       self->close();
                                       return;
                                     }
                                     self->watchForClose();
                                   });
}

void HttpConnection::close() {
  // A write still in flight keeps its bytes, as its handler owns a pointer to them. Closing ends
  // pending operations with an error, and their handlers may call this again; the error codes
  // passed below keep that from throwing.
  mPending.clear();
  mPendingBytes = 0;
  beast::error_code ignored;
  mStream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  mStream.socket().close(ignored);
}

}  // namespace zelksim
