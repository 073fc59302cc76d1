/*
 * Reads the --serve text into an address and a port, throwing UsageError for what it cannot use,
 * and writes them back as a URL's authority. parse() cuts the text in two and stores the address
 * in the network library's own spelling, which loopback() can read again.
 */
#include "sim_serve_address.h"

#include <boost/asio/ip/address.hpp>
#include <cctype>

#include "sim_usage_error.h"

namespace zelksim {
namespace {

unsigned short parsePort(const std::string& text, const std::string& whole) {
  // Five digits at most keep std::stoi within range: 99999 still converts and is then refused as
  // above 65535.
  bool digits = !text.empty() && text.size() <= 5;
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits || std::stoi(text) > 65535) {
    throw UsageError("--serve needs [ADDRESS:]PORT with a port from 0 to 65535, got \"" + whole + "\"");
  }
  return static_cast<unsigned short>(std::stoi(text));
}

// The address text as the network library reads it: localhost is 127.0.0.1,
// an IPv6 address loses its brackets.
std::string numericAddress(const std::string& text, const std::string& whole) {
  std::string address = text == "localhost" ? "127.0.0.1" : text;
  // "[]" keeps its brackets and so fails to parse as an address.
  if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
  }
  boost::system::error_code error;
  const boost::asio::ip::address parsed = boost::asio::ip::make_address(address, error);
  // An IPv4 address in its one dotted form: some systems also read "1.2.3".
  const bool written = parsed.is_v6() ? text.front() == '[' : parsed.to_string() == address;
  if (error || !written) {
    throw UsageError("--serve needs an IPv4 address, an IPv6 address in brackets or localhost, got \"" + whole + "\"");
  }
  return parsed.to_string();
}

}  // namespace

ServeAddress ServeAddress::parse(const std::string& text) {
  ServeAddress result;
  // The last colon is the one before the port: "[::1]:8765" gives "[::1]" and "8765". Without a
  // colon the text is a port alone and the default address stays.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    result.mPort = parsePort(text, text);
    return result;
  }
  result.mAddress = numericAddress(text.substr(0, colon), text);
  result.mPort = parsePort(text.substr(colon + 1), text);
  return result;
}

bool ServeAddress::loopback() const { return boost::asio::ip::make_address(mAddress).is_loopback(); }

std::string ServeAddress::authority(unsigned short port) const {
  // Only an IPv6 address contains a colon, and it needs its brackets back before the port is
  // added.
  const bool v6 = mAddress.find(':') != std::string::npos;
  return (v6 ? "[" + mAddress + "]" : mAddress) + ":" + std::to_string(port);
}

}  // namespace zelksim
