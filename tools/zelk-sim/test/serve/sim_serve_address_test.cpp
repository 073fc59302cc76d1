/*
 * Checks how ServeAddress::parse reads the text saying where to serve: which address and port come
 * out, whether the address is loopback, and which texts are refused with a UsageError.
 */
#include "sim_serve_address.h"

#include <gtest/gtest.h>

#include "sim_usage_error.h"

namespace zelksim {
namespace {

struct AddressCase {
  const char* text;
  const char* authority;  // of the port read
  bool loopback;
};

class ServeAddressRead : public testing::TestWithParam<AddressCase> {};

// authority() takes the port as an argument, so the parsed one is handed back in to check both at
// once.
TEST_P(ServeAddressRead, GivesAddressPortAndWhetherOnlyThisMachineReachesIt) {
  const ServeAddress address = ServeAddress::parse(GetParam().text);
  EXPECT_EQ(address.authority(address.port()), GetParam().authority);
  EXPECT_EQ(address.loopback(), GetParam().loopback);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServeAddressRead,
                         testing::Values(AddressCase{"8765", "127.0.0.1:8765", true},
                                         AddressCase{"0", "127.0.0.1:0", true},
                                         AddressCase{"127.0.0.2:80", "127.0.0.2:80", true},
                                         AddressCase{"localhost:65535", "127.0.0.1:65535", true},
                                         AddressCase{"[::1]:9", "[::1]:9", true},
                                         AddressCase{"0.0.0.0:8765", "0.0.0.0:8765", false},
                                         AddressCase{"192.168.1.5:1", "192.168.1.5:1", false},
                                         AddressCase{"[::]:8765", "[::]:8765", false}));

class ServeAddressRefused : public testing::TestWithParam<const char*> {};

TEST_P(ServeAddressRefused, IsAUsageErrorNamingWhatWasGiven) {
  try {
    ServeAddress::parse(GetParam());
    // Reached only if parse() returned without throwing.
    FAIL() << "accepted " << GetParam();
  } catch (const UsageError& e) {
    // The text must appear in quotes, so even the empty input shows up, as "".
    EXPECT_NE(std::string(e.what()).find(std::string("\"") + GetParam() + "\""), std::string::npos) << e.what();
  }
}

// 65536 is one past the highest port, and ::1:80 lacks the brackets that separate address from
// port.
INSTANTIATE_TEST_SUITE_P(Cases, ServeAddressRefused,
                         testing::Values("", "port", "65536", "-1", "80x", "1.2.3:80", "::1:80", ":80",
                                         "host.example:80", "127.0.0.1:"));

}  // namespace
}  // namespace zelksim
