// The panel's HTTP server over real loopback connections: what it answers to
// requests it cannot use, and that no client, whatever it does, stops it
// serving the others.

#include "sim_http_server.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelksim {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Gives each test a server of its own with the default limits, and plain blocking sockets as its
// clients. The handler's echo lets a test see from the answer alone which method, target and body
// the server parsed.
class HttpServerTest : public testing::Test {
protected:
  void SetUp() override { startServer(HttpServer::Limits()); }

  void startServer(HttpServer::Limits limits) {
    const auto handle = [this](const HttpRequest& request, HttpServer::Responder respond) {
      answer(request, std::move(respond));
    };
    mServer = std::make_unique<HttpServer>(handle, streamStart, "/events", limits);
    // Port 0 has the system pick a free port, and listen returns the one it got, so test runs side
    // by side don't collide. Clients need mPort, hence listen comes before anything connects.
    mPort = mServer->listen("127.0.0.1", 0);
    mServer->start();
  }

  // A stream begins with one event, number 5; one asked for with ?refused is refused.
  static HttpServer::StreamStart streamStart(const HttpRequest& request) {
    if (request.target == "/events?refused") return {{}, 0, HttpResponse{403, "text/plain", "not you\n"}};
    // The number says how far the opening events reach: with 5 here, a later publish numbered 5 or
    // less is already covered and the stream gets only 6 and up.
    return {{"event: hello\ndata: 5\n\n"}, 5, std::nullopt};
  }

  // The handler: echoes the request; /later is answered from another thread.
  void answer(const HttpRequest& request, HttpServer::Responder respond) {
    HttpResponse echo{200, "text/plain", request.method + " " + request.target + " [" + request.body + "]"};
    if (request.target != "/later") return respond(echo);
    // The responder is moved into the thread because the handler returns before the answer is
    // given.
    mLater.emplace_back([respond = std::move(respond), echo] { respond(echo); });
  }

  // Runs while mServer still exists, so a late answer has a server to go to. Without the join,
  // destroying mLater with a joinable thread in it would end the whole test program.
  void TearDown() override {
    for (std::thread& later : mLater) later.join();
  }

  tcp::socket connect() {
    tcp::socket socket(mIo);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), mPort));
    return socket;
  }

  // Sends BYTES, ends the sending side and reads the whole answer.
  std::string exchange(const std::string& bytes) {
    tcp::socket socket = connect();
    asio::write(socket, asio::buffer(bytes));
    // Closes one direction only: the server sees the end of the input but can still send its
    // answer.
    socket.shutdown(tcp::socket::shutdown_send);
    std::string answer;
    boost::system::error_code end;
    // Reads until the connection ends, so this returns only once the server has closed its side.
    // The end of file lands in the error code instead of being thrown, and is expected.
    asio::read(socket, asio::dynamic_buffer(answer), end);
    return answer;
  }

  std::string get(const std::string& target) {
    return exchange("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  }

  // Reads from an open stream until TEXT has come.
  static void readUntil(tcp::socket& socket, std::string& received, const std::string& text) {
    // A read may bring in bytes beyond TEXT; they stay in RECEIVED. Pass the same string to the
    // next call on that socket, or those bytes are lost to it.
    asio::read_until(socket, asio::dynamic_buffer(received), text);
  }

  asio::io_context mIo;
  std::unique_ptr<HttpServer> mServer;
  unsigned short mPort = 0;
  std::vector<std::thread> mLater;
};

TEST_F(HttpServerTest, HandsARequestToTheHandlerAndWritesItsAnswer) {
  const std::string answer = exchange("POST /command HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\npower 1 10");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("Content-Type: text/plain\r\n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("\r\n\r\nPOST /command [power 1 10]"), std::string::npos) << answer;
  EXPECT_NE(get("/later").find("GET /later []"), std::string::npos) << "answered from another thread";
}

// The status has to open the answer, while the reason may stand anywhere in it. The name becomes
// part of the test's name, so it holds letters and digits only.
struct RefusedCase {
  const char* name;
  std::string request;
  const char* status;  // the answer's status line
  const char* why;     // in its body
};

class HttpServerRefuses : public HttpServerTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(HttpServerRefuses, ARequestItCannotUseWithAClearErrorAndGoesOn) {
  const std::string answer = exchange(GetParam().request);
  EXPECT_EQ(answer.rfind(GetParam().status, 0), 0u) << answer;
  EXPECT_NE(answer.find(GetParam().why), std::string::npos) << answer;
  // A second connection shows that the refusal ended just the one request and the server still
  // answers.
  EXPECT_NE(get("/after").find("GET /after []"), std::string::npos);
}

// The oversized cases go past limits of 65536 body bytes and 8192 head bytes with 70000 and 9000.
// The chunk size is hexadecimal: 11170 is 65536 + 4096 + 256 + 112 = 70000, so both bodies are
// equally long, but the chunked one announces no total in its head.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpServerRefuses,
    testing::Values(RefusedCase{"NoHttp", "hello, server\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n", "bad request: "},
                    RefusedCase{"BadVersion", "GET / HTTP/7\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n", "bad request: "},
                    RefusedCase{"BadHeader", "GET / HTTP/1.1\r\nno colon here\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n",
                                "bad request: "},
                    RefusedCase{"BadLength", "POST / HTTP/1.1\r\nContent-Length: ten\r\n\r\n",
                                "HTTP/1.1 400 Bad Request\r\n", "bad request: "},
                    RefusedCase{"OversizedBody",
                                "POST /command HTTP/1.1\r\nContent-Length: 70000\r\n\r\n" + std::string(70000, 'x'),
                                "HTTP/1.1 413 Payload Too Large\r\n", "the request body is larger than 65536 bytes"},
                    RefusedCase{"OversizedChunkedBody",
                                "POST /command HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n11170\r\n" +
                                    std::string(70000, 'x') + "\r\n0\r\n\r\n",
                                "HTTP/1.1 413 Payload Too Large\r\n", "the request body is larger than 65536 bytes"},
                    RefusedCase{"OversizedHead", "GET / HTTP/1.1\r\nX-Big: " + std::string(9000, 'y') + "\r\n\r\n",
                                "HTTP/1.1 431 Request Header Fields Too Large\r\n",
                                "the request head is larger than 8192 bytes"}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

TEST_F(HttpServerTest, AClientThatLeavesMidRequestEndsOnlyItsOwnConnection) {
  // One client leaves within the request line, the other after 10 of the 20 body bytes it
  // promised.
  for (const std::string partial : {"GET / HT", "POST / HTTP/1.1\r\nContent-Length: 20\r\n\r\nonly ten.."}) {
    tcp::socket socket = connect();
    asio::write(socket, asio::buffer(partial));
    socket.close();
  }
  EXPECT_NE(get("/after").find("GET /after []"), std::string::npos);
}

TEST_F(HttpServerTest, AStreamBeginsWithItsStartThenGetsEachLaterEventInOrder) {
  tcp::socket stream = connect();
  asio::write(stream, asio::buffer(std::string("GET /events HTTP/1.1\r\nHost: h\r\n\r\n")));
  std::string received;
  // Waiting for the opening event makes sure the stream is open before anything is published; an
  // event published earlier could miss it.
  readUntil(stream, received, "data: 5\n\n");
  EXPECT_EQ(received.rfind("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n", 0), 0u) << received;
  mServer->publish(5, "event: old\n\n");  // one the start holds already
  mServer->publish(6, "event: a\n\n");
  mServer->publish(7, "event: b\n\n");
  readUntil(stream, received, "event: b\n\n");
  // Comparing everything from the opening event on also shows that "event: old" was never sent.
  EXPECT_EQ(received.substr(received.find("data: 5\n\n")), "data: 5\n\nevent: a\n\nevent: b\n\n");
}

TEST_F(HttpServerTest, AStreamItsStartRefusesGetsTheRefusalAndNoEvent) {
  const std::string answer = get("/events?refused");
  EXPECT_EQ(answer.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << answer;
  // The answer was read to the end of the connection, so this exact match proves that no event
  // followed the refusal.
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n")), "\r\n\r\nnot you\n");
}

TEST_F(HttpServerTest, AStreamWhoseClientLeftIsClosedAndTheOthersGoOn) {
  tcp::socket leaving = connect();
  tcp::socket staying = connect();
  const std::string request = "GET /events HTTP/1.1\r\nHost: h\r\n\r\n";
  std::string received;
  // Both streams must have begun before one leaves, or the server might never have an open stream
  // to a client that is gone.
  for (tcp::socket* stream : {&leaving, &staying}) {
    asio::write(*stream, asio::buffer(request));
    received.clear();
    readUntil(*stream, received, "data: 5\n\n");
  }
  leaving.close();
  // Enough events that writing them to the client that left fails.
  const std::string large(64 * 1024, 'e');
  // Numbers 6 to 69 follow on from the opening 5, so none is skipped as old. Together they carry
  // 64 * 64 KiB = 4 MiB.
  for (int i = 0; i < 64; ++i) mServer->publish(6 + i, "data: " + large + "\n\n");
  mServer->publish(70, "event: last\n\n");
  received.clear();
  readUntil(staying, received, "event: last\n\n");
  EXPECT_NE(get("/after").find("GET /after []"), std::string::npos);
}

// Builds its own server instead of using the fixture, since it needs limits small enough to reach.
TEST(HttpServerLimits, AStreamThatFallsTooFarBehindIsClosedAndMoreStreamsThanAllowedAreRefused) {
  HttpServer::Limits limits;
  limits.streams = 1;
  limits.streamBacklogBytes = 1024;
  HttpServer server([](const HttpRequest&, HttpServer::Responder respond) { respond({}); },
                    [](const HttpRequest&) { return HttpServer::StreamStart{}; }, "/events", limits);
  const unsigned short port = server.listen("127.0.0.1", 0);
  server.start();
  asio::io_context io;
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
  const std::string request = "GET /events HTTP/1.1\r\n\r\n";

  tcp::socket first(io);
  first.connect(endpoint);
  asio::write(first, asio::buffer(request));
  std::string received;
  // Once the head of the answer is here, the first stream holds the only place, so the second is
  // certain to be the one refused.
  asio::read_until(first, asio::dynamic_buffer(received), "\r\n\r\n");

  tcp::socket second(io);
  second.connect(endpoint);
  asio::write(second, asio::buffer(request));
  std::string refused;
  boost::system::error_code end;
  asio::read(second, asio::dynamic_buffer(refused), end);
  EXPECT_EQ(refused.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << refused;
  EXPECT_NE(refused.find("too many event streams are open (1)"), std::string::npos) << refused;

  // The first stream reads nothing while far more than its backlog is
  // published: the server closes it rather than keep the events.
  for (int i = 1; i <= 4096; ++i) server.publish(i, std::string(1000, 'x'));
  // Drains what was already under way, then meets the close. On a stream left open this would wait
  // forever. The close can show up as an end of file or as a reset, so both pass.
  asio::read(first, asio::dynamic_buffer(received), end);
  EXPECT_TRUE(end == asio::error::eof || end == asio::error::connection_reset) << end.message();
}

}  // namespace
}  // namespace zelksim
