#pragma once
// OS-specific: the options of the server's listening socket.

#include <boost/asio/ip/tcp.hpp>

namespace zelksim {

// Sets the options of ACCEPTOR, open and not yet bound.
void setListenOptions(boost::asio::ip::tcp::acceptor& acceptor);

}  // namespace zelksim
