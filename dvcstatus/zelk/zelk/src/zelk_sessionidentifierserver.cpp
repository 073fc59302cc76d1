#include "zelk_sessionidentifierserver.h"

#include <cstddef>
#include <limits>
#include <string>
#include <typeinfo>
#include <utility>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "zelk_clientcalls.h"
#include "zelk_conventions.h"
#include "zelk_scopedlock.h"

namespace zelk {
namespace {

// Engine numbers and the power state as the power control manager reports
// them.
constexpr std::int32_t kScannerEngine = 0;
constexpr std::int32_t kPrinterEngine = 1;
constexpr std::int32_t kPoweredUp = 15;

// Two's complement reading of a 32-bit pattern, without relying on the
// implementation-defined unsigned-to-signed conversion.
std::int32_t toSigned(std::uint32_t bits) {
  constexpr std::uint32_t kSignBit = 0x80000000u;
  if (bits < kSignBit) return static_cast<std::int32_t>(bits);
  return static_cast<std::int32_t>(bits - kSignBit) + std::numeric_limits<std::int32_t>::min();
}

std::int32_t bigEndianField(const boost::uuids::uuid& uuid, std::size_t first) {
  const std::uint32_t bits =
      (static_cast<std::uint32_t>(uuid.data[first]) << 24) | (static_cast<std::uint32_t>(uuid.data[first + 1]) << 16) |
      (static_cast<std::uint32_t>(uuid.data[first + 2]) << 8) | static_cast<std::uint32_t>(uuid.data[first + 3]);
  return toSigned(bits);
}

}  // namespace

tovi::EngineSessionIdentifier toEngineSessionIdentifier(const boost::uuids::uuid& uuid) {
  tovi::EngineSessionIdentifier identifier;
  identifier.setData1(bigEndianField(uuid, 0));
  identifier.setData2(bigEndianField(uuid, 4));
  identifier.setData3(bigEndianField(uuid, 8));
  identifier.setData4(bigEndianField(uuid, 12));
  return identifier;
}

// Registered with the power control manager; carries every callback to the
// server's active object. Holds the server until the manager lets it go.
class ZelkSessionIdentifierServer::KalmEnginePowerListenerClient : public Kalmi::IEnginePowerListenerClient {
public:
  explicit KalmEnginePowerListenerClient(std::shared_ptr<ZelkSessionIdentifierServer> server)
      : mServer(std::move(server)) {}

  void enginePowerStateChanged(std::int32_t engine, std::int32_t state) override {
    mServer->mActiveObject->postFunction(
        [server = mServer, engine, state] { server->enginePowerStateChanged(engine, state); });
  }

  void enginePowerSubStateChanged(std::int32_t /*engine*/, std::int32_t /*state*/) override {}

  void powerStateRequest() override {
    mServer->mActiveObject->postFunction([server = mServer] { server->answerPowerStateRequest(); });
  }

private:
  const std::shared_ptr<ZelkSessionIdentifierServer> mServer;
};

ZelkSessionIdentifierServer::ZelkSessionIdentifierServer(std::shared_ptr<IActiveObject> activeObject)
    : mActiveObject(std::move(activeObject)), mInner(mActiveObject) {}

// A listener registered by an earlier connect stays; a second one would
// make every identifier twice. A manager found by an earlier connect whose
// registration threw is used again.
void ZelkSessionIdentifierServer::connect() {
  InnerData& data = mInner.get();
  if (data.mKalmServer) return;
  if (!data.mKalmManager) data.mKalmManager = Kalmi::IEnginePowerControlManager::Connect();
  if (!data.mKalmManager) return;
  const auto listener = std::make_shared<KalmEnginePowerListenerClient>(shared_from_this());
  data.mKalmServer = data.mKalmManager->registerListener(typeid(ZelkSessionIdentifierServer*).name(), listener);
}

void ZelkSessionIdentifierServer::disconnect() {
  InnerData& data = mInner.get();
  if (data.mKalmServer) data.mKalmServer->unregisterListener();
  data.mKalmServer.reset();
  data.mKalmManager.reset();
}

void ZelkSessionIdentifierServer::update() {
  ZELK_CHECK_ON_THREAD(mActiveObject);
  // A version-4 UUID from the operating system's cryptographic source.
  const boost::uuids::uuid uuid = boost::uuids::random_generator()();
  ZELK_TRACE(2, "%s", boost::uuids::to_string(uuid).c_str());
  const tovi::EngineSessionIdentifier identifier = toEngineSessionIdentifier(uuid);
  callEachClient(mInner.get().mSubscribers, [&identifier](tovi::IEngineSessionIdentifierClient& subscriber) {
    subscriber.engineSessionIdentifierChanged(identifier);
  });
}

void ZelkSessionIdentifierServer::clearSubscribers() { mInner.get().mSubscribers.clear(); }

// An empty client is nobody to tell; kept in the list it would be called at
// the next identifier.
void ZelkSessionIdentifierServer::subscribe(std::shared_ptr<tovi::IEngineSessionIdentifierClient> client) {
  if (!client) return;
  mActiveObject->postFunction(
      [self = shared_from_this(), client = std::move(client)] { self->mInner.get().mSubscribers.push_back(client); });
}

// A new identifier marks the moment both engines are up again; the flags are
// stored only once update has succeeded.
void ZelkSessionIdentifierServer::enginePowerStateChanged(std::int32_t engine, std::int32_t state) {
  InnerData& data = mInner.get();
  bool printerUp = data.mPrinterPoweredUp;
  bool scannerUp = data.mScannerPoweredUp;
  if (engine == kPrinterEngine) {
    printerUp = state == kPoweredUp;
  } else if (engine == kScannerEngine) {
    scannerUp = state == kPoweredUp;
  }
  const bool bothWereUp = data.mPrinterPoweredUp && data.mScannerPoweredUp;
  if (!bothWereUp && printerUp && scannerUp) update();
  data.mPrinterPoweredUp = printerUp;
  data.mScannerPoweredUp = scannerUp;
}

void ZelkSessionIdentifierServer::answerPowerStateRequest() {
  const auto& handle = mInner.get().mKalmServer;
  if (handle) handle->answerRequest();
}

}  // namespace zelk
