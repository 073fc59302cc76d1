#pragma once
// Where --serve puts the panel: [ADDRESS:]PORT, the address 127.0.0.1 when
// none is given. ADDRESS is an IPv4 address, an IPv6 address in brackets
// ([::1]) or localhost; PORT 0 lets the system pick a free port.

#include <string>

namespace zelksim {

class ServeAddress {
public:
  // Reads [ADDRESS:]PORT; UsageError naming what is wrong.
  static ServeAddress parse(const std::string& text);

  const std::string& address() const { return mAddress; }
  unsigned short port() const { return mPort; }
  // Whether only this machine can reach the address (127.0.0.0/8, ::1).
  bool loopback() const;
  // The address and port as a URL's authority: 127.0.0.1:8765, [::1]:8765.
  std::string authority(unsigned short port) const;

private:
  std::string mAddress = "127.0.0.1";
  unsigned short mPort = 0;
};

}  // namespace zelksim
