#pragma once
// A small HTTP/1.1 server on one address (Boost.Beast over Boost.Asio): each
// request is handed to a handler, which answers it once, from any thread; the
// one target of the event stream (server-sent events) instead stays open and
// receives every event published from then on. Each connection carries one
// request and is closed after its answer.
//
// What a client sends is bounded: the request head, the body, how long the
// request may take to arrive, how many event streams may be open and how much
// a stream that does not read may fall behind (then it is closed). A request
// that is no HTTP gets 400, a body over the limit 413, each with a line
// saying why; a client that goes away, at any point, only ends its own
// connection.
//
// Threads: one thread of the server's own does all network work. publish()
// and a handler's answer may come from any thread; each is posted to that
// thread. The handler and the stream start run on it and must not block.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelksim {

class HttpConnection;

struct HttpRequest {
  std::string method;  // GET, POST, ...
  std::string target;  // the path and query: /command
  std::string host;    // the Host header, empty when none
  std::string origin;  // the Origin header, empty when none
  std::string body;
};

struct HttpResponse {
  unsigned status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
};

class HttpServer {
public:
  // Answers REQUEST by calling the responder once, now or later, from any thread.
  using Responder = std::function<void(HttpResponse)>;
  using Handler = std::function<void(const HttpRequest& request, Responder respond)>;
  // What a new event stream gets first, and the sequence number of the last
  // event that already holds; published events up to that number are not
  // sent to it again. With a refusal, no stream opens and that is the answer.
  struct StreamStart {
    std::vector<std::string> events;
    long long sequence = 0;
    std::optional<HttpResponse> refusal;
  };
  using StreamStarter = std::function<StreamStart(const HttpRequest& request)>;

  struct Limits {
    std::size_t headBytes = 8 * 1024;
    std::size_t bodyBytes = 64 * 1024;
    std::chrono::milliseconds requestTime{10000};
    std::size_t streams = 32;
    std::size_t streamBacklogBytes = 16 * 1024 * 1024;
  };

  HttpServer(Handler handler, StreamStarter streamStarter, std::string streamTarget, Limits limits);
  HttpServer(Handler handler, StreamStarter streamStarter, std::string streamTarget)
      : HttpServer(std::move(handler), std::move(streamStarter), std::move(streamTarget), Limits()) {}
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds ADDRESS:PORT (port 0: one the system picks) and listens; returns the
  // port. Throws boost::system::system_error when it cannot.
  unsigned short listen(const std::string& address, unsigned short port);
  // Starts the server's thread, which accepts connections until stop().
  void start();
  // Sends EVENT (the text of one server-sent event, ending in a blank line)
  // to every open event stream that started before SEQUENCE.
  void publish(long long sequence, std::string event);
  // Closes the listening socket and every connection, ends the thread.
  void stop();

private:
  friend class HttpConnection;

  void accept();
  // For a connection asking for the event stream: whether one more may open.
  bool admitStream(const std::shared_ptr<HttpConnection>& stream);

  const Handler mHandler;
  const StreamStarter mStreamStarter;
  const std::string mStreamTarget;
  const Limits mLimits;
  boost::asio::io_context mIo;
  boost::asio::ip::tcp::acceptor mAcceptor;
  std::thread mThread;
  std::vector<std::weak_ptr<HttpConnection>> mStreams;  // the server's thread only
};

}  // namespace zelksim
