#pragma once
// One connection of the HTTP server (sim_http_server.h): reads one request
// within the server's limits and either hands it to the server's handler and
// writes the answer, or, for the event stream's target, keeps the connection
// open and writes each event given to it, in order.
//
// Threads: the server's thread only; answer() may be called from any thread.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "sim_http_server.h"

namespace zelksim {

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
  HttpConnection(HttpServer& server, boost::asio::ip::tcp::socket socket);

  void start();
  // Answers the request: posted to the server's thread, written there.
  void answer(HttpResponse response);
  // For an open event stream: queues EVENT unless it is one the stream began with.
  void send(long long sequence, const std::shared_ptr<const std::string>& event);
  void close();

private:
  void onRequest(boost::beast::error_code error);
  void openStream(const HttpRequest& request);
  void writeNext();
  void watchForClose();
  void writeAnswer(const HttpResponse& response);
  void drain();

  HttpServer& mServer;
  boost::beast::tcp_stream mStream;
  boost::beast::flat_buffer mBuffer;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> mParser;
  std::string mAnswer;  // the answer's bytes while they are written
  // An open event stream: the events not written yet, their size, and the
  // sequence number of the last event the stream began with.
  std::deque<std::shared_ptr<const std::string>> mPending;
  std::size_t mPendingBytes = 0;
  long long mStartSequence = 0;
  bool mWriting = false;
  char mIgnored[64];  // what a stream's client sends after its request
};

}  // namespace zelksim
