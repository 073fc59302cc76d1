// The consumables server accepts its two operations without effect, keeps
// no client, and lives as long as the printer status server and its clients
// hold it.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/IConfigServer.h"
#include "configconnector/control.h"
#include "pell/capture.h"
#include "simclients/make_client.h"
#include "simcore/recorder.h"
#include "wolt/control.h"
#include "zelk_consumables.h"
#include "zelk_printerstatus.h"
#include "zelk_status_test_support.h"

namespace {

using zelk::ZelkConsumables;
using zelk::ZelkPrinterStatus;

class ConsumablesTest : public ::testing::Test {
protected:
  ConsumablesTest() { resetSimulators(); }
  ~ConsumablesTest() override {
    activeobject::waitAllIdle();
    resetSimulators();
  }

  static void resetSimulators() {
    configsim::reset();
    woltsim::reset();
  }

  // Nothing at all: no call out, no trace, no diagnostic, no contract.
  void expectNoTrace() const {
    EXPECT_TRUE(mRecords.lines().empty());
    EXPECT_TRUE(mCapture.traces().empty());
    EXPECT_TRUE(mCapture.diags().empty());
    EXPECT_TRUE(mCapture.contracts().empty());
  }

  pell::Capture mCapture{3};
  simcore::RecordCapture mRecords;
};

TEST_F(ConsumablesTest, OpenTonerBottleCoverNeverCallsTheClientAndDoesNotKeepIt) {
  const std::int32_t values[] = {0, 1, -1, INT32_MIN, INT32_MAX};
  auto server = std::make_shared<ZelkConsumables>();
  for (const std::int32_t value : values) {
    const auto client = simclients::makeClient("consumable", "A");
    server->openTonerBottleCover(value, simclients::as<tovi::IConsumableClient>(client));
    activeobject::waitAllIdle();
    EXPECT_EQ(client.use_count(), 1) << "value " << value;
    server->openTonerBottleCover(value, nullptr);
  }
  expectNoTrace();
}

TEST_F(ConsumablesTest, ResetWasteTonerCounterHasNoEffectHoweverOftenItIsCalled) {
  auto server = std::make_shared<ZelkConsumables>();
  for (int i = 0; i < 5; ++i) server->resetWasteTonerCounter();
  activeobject::waitAllIdle();
  expectNoTrace();
}

// The server never registers with the config connector; registered by hand,
// it shows that every notification has an empty body.
TEST_F(ConsumablesTest, EveryConfigConnectorNotificationHasNoEffect) {
  auto server = std::make_shared<ZelkConsumables>();
  configconnector::Connector::getConfigServer()->registerClient(server);
  mRecords.clear();
  for (const auto& event : statustest::everyConfigEvent()) {
    configsim::fireEvent(event.operation, statustest::values(event.args));
  }
  activeobject::waitAllIdle();
  expectNoTrace();
  configconnector::Connector::getConfigServer()->unregisterClient(server);
}

// The tests' events are written by hand, with arguments; the connector's list
// of operations is the one source of names. Each event is fired once with
// arguments the connector accepts, so a callback added to the interface
// without an event here fails.
TEST(ConfigEventList, CoversEveryConnectorOperationInOrder) {
  std::vector<std::string> names;
  for (const auto& event : statustest::everyConfigEvent()) {
    EXPECT_NO_THROW(configsim::checkEvent(event.operation, statustest::values(event.args))) << event.operation;
    names.push_back(event.operation);
  }
  EXPECT_EQ(names, configsim::eventOperations());
}

TEST_F(ConsumablesTest, PrinterStatusServerHandsOutOneConsumablesServerUntilUnregisterClient) {
  auto printer = std::shared_ptr<ZelkPrinterStatus>(new ZelkPrinterStatus(nullptr, nullptr));
  const auto printerClient = simclients::makeClient("printer", "A");
  printer->registerClient(simclients::as<tovi::IPrinterStatusClient>(printerClient));

  auto consumables = printer->getConsumableServer();
  ASSERT_TRUE(consumables);
  EXPECT_EQ(printer->getConsumableServer(), consumables);
  for (const auto& line : mRecords.lines()) EXPECT_EQ(line.find("ZelkConsumables"), std::string::npos) << line;

  const std::weak_ptr<tovi::IConsumableServer> watch = consumables;
  printer->unregisterClient();
  EXPECT_FALSE(printer->getConsumableServer());
  // The client's reference keeps it until the client lets go.
  EXPECT_FALSE(watch.expired());
  consumables->resetWasteTonerCounter();
  consumables.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
