#include "sim_listen_options.h"

namespace zelksim {

#ifdef _WIN32

// Windows binds a port again while connections of an earlier run wait out
// their close; its SO_REUSEADDR would instead let another program bind the
// same port beside this one, so nothing is set.
void setListenOptions(boost::asio::ip::tcp::acceptor&) {}

#else

// The server closes each connection after its answer, so a port used a
// moment ago still has connections waiting out their close: SO_REUSEADDR
// lets the simulator, started again, bind it at once.
void setListenOptions(boost::asio::ip::tcp::acceptor& acceptor) {
  acceptor.set_option(boost::asio::socket_base::reuse_address(true));
}

#endif

}  // namespace zelksim
