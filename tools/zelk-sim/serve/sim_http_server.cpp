/*
 * Runs all socket work on one thread, with a connection object started for each socket accepted.
 * Publishing and stopping post their work to that thread, so the list of streams needs no lock.
 * listen() has to come before start(), since the accept loop needs a listening socket. The list
 * does not own the streams, so a connection ends with its own last pending step.
 */
#include "sim_http_server.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <utility>

#include "sim_http_connection.h"
#include "sim_listen_options.h"

namespace zelksim {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(Handler handler, StreamStarter streamStarter, std::string streamTarget, Limits limits)
    : mHandler(std::move(handler)),
      mStreamStarter(std::move(streamStarter)),
      mStreamTarget(std::move(streamTarget)),
      mLimits(limits),
      mAcceptor(mIo) {}

HttpServer::~HttpServer() { stop(); }

unsigned short HttpServer::listen(const std::string& address, unsigned short port) {
  const tcp::endpoint endpoint(asio::ip::make_address(address), port);
  mAcceptor.open(endpoint.protocol());
  setListenOptions(mAcceptor);
  mAcceptor.bind(endpoint);
  mAcceptor.listen();
  return mAcceptor.local_endpoint().port();
}

void HttpServer::start() {
  // An accept must be pending before the thread runs, as mIo.run() returns at once when there is
  // no work.
  accept();
  mThread = std::thread([this] { mIo.run(); });
}

void HttpServer::accept() {
  mAcceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;  // stop()
    // Any other failure (a connection reset before it was taken, no file
    // descriptor left) loses only that connection.
    if (!error) std::make_shared<HttpConnection>(*this, std::move(socket))->start();
    accept();
  });
}

bool HttpServer::admitStream(const std::shared_ptr<HttpConnection>& stream) {
  // Expired entries must not count towards the limit: with 32 allowed, 32 live ones refuse the
  // next.
  mStreams.erase(std::remove_if(mStreams.begin(), mStreams.end(),
                                [](const std::weak_ptr<HttpConnection>& open) { return open.expired(); }),
                 mStreams.end());
  if (mStreams.size() >= mLimits.streams) return false;
  mStreams.push_back(stream);
  return true;
}

void HttpServer::publish(long long sequence, std::string event) {
  auto shared = std::make_shared<const std::string>(std::move(event));
  asio::post(mIo, [this, sequence, shared] {
    for (const std::weak_ptr<HttpConnection>& open : mStreams) {
      if (const std::shared_ptr<HttpConnection> stream = open.lock()) stream->send(sequence, shared);
    }
  });
}

void HttpServer::stop() {
  // Makes a second call, such as the destructor's after an explicit stop(), do nothing.
  if (!mThread.joinable()) return;
  asio::post(mIo, [this] {
    boost::system::error_code ignored;
    mAcceptor.close(ignored);
    for (const std::weak_ptr<HttpConnection>& open : mStreams) {
      if (const std::shared_ptr<HttpConnection> stream = open.lock()) stream->close();
    }
    mIo.stop();
  });
  // Must not be reached on the server's own thread, which cannot join itself.
  mThread.join();
}

}  // namespace zelksim
