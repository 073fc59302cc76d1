#include "zelk_module.h"

#include <utility>

#include "activeobject/IObjectFactory.h"
#include "ulva/ulva.h"
#include "zelk_conventions.h"
#include "zelk_firstfailure.h"
#include "zelk_scopedlock.h"
#include "zelk_server.h"

// The library's single export, under its plain C name. Everything else is
// hidden (the module is built with hidden visibility by default).
#ifdef _WIN32
#define ZELK_MODULE_EXPORT __declspec(dllexport)
#else
#define ZELK_MODULE_EXPORT __attribute__((visibility("default")))
#endif

namespace zelk {
namespace {

// The one module object of the library, constructed at load time.
ZelkModule gModule;

}  // namespace

ZelkModule::ZelkModule() : vardo::Module("ZELK Module"), mActiveObject(IObjectFactory::GetObjectFactory()->create()) {}

// The active object goes first: its thread finishes the steps still queued,
// which may use the server, before the server is released.
ZelkModule::~ZelkModule() {
  mActiveObject.reset();
  mServer.reset();
}

void ZelkModule::registerModule() {
  mActiveObject->postFunction([this] {
    ZELK_CHECK_ON_THREAD(mActiveObject);
    ZELK_TRACE(1, "registerModule");
    if (std::exchange(mProgress, Progress::None) == Progress::TerminationBegun) finishTermination();
    mServer = std::shared_ptr<ZelkServer>(new ZelkServer(mActiveObject));
    mServer->registerPhase();
    confirmRegisterModule();
  });
}

void ZelkModule::connectModule() {
  mActiveObject->postFunction([this] {
    ZELK_CHECK_ON_THREAD(mActiveObject);
    ZELK_TRACE(1, "connectModule");
    if (std::exchange(mProgress, Progress::None) != Progress::UlvaInitialised) ulva_initialise();
    mProgress = Progress::UlvaInitialised;
    if (mServer) mServer->connectPhase();
    mProgress = Progress::None;
    confirmConnectModule();
  });
}

void ZelkModule::prepareModule() {
  mActiveObject->postFunction([this] {
    ZELK_CHECK_ON_THREAD(mActiveObject);
    ZELK_TRACE(1, "prepareModule");
    mProgress = Progress::None;
    if (mServer) mServer->preparePhase();
    confirmPrepareModule();
  });
}

void ZelkModule::stopModule() {
  mActiveObject->postFunction([this] {
    ZELK_CHECK_ON_THREAD(mActiveObject);
    ZELK_TRACE(1, "stopModule");
    mProgress = Progress::None;
    if (mServer) mServer->stopPhase();
    confirmStopModule();
  });
}

void ZelkModule::disconnectModule() {
  mActiveObject->postFunction([this] {
    ZELK_CHECK_ON_THREAD(mActiveObject);
    ZELK_TRACE(1, "disconnectModule");
    if (std::exchange(mProgress, Progress::None) != Progress::ServerDisconnected && mServer) {
      mServer->disconnectPhase();
    }
    mProgress = Progress::ServerDisconnected;
    ulva_uninitialise();
    mProgress = Progress::None;
    confirmDisconnectModule();
  });
}

void ZelkModule::terminateModule() {
  mActiveObject->postFunction([this] {
    ZELK_CHECK_ON_THREAD(mActiveObject);
    ZELK_TRACE(1, "terminateModule");
    mProgress = Progress::TerminationBegun;
    if (mServer) {
      mServer->terminatePhase();
      mServer.reset();
    }
    mProgress = Progress::None;
    confirmTerminateModule();
  });
}

// The host registers again instead of repeating a termination that threw:
// the withdrawals that failed are tried once more, a failure reported, so
// that the new server's lifecycle meets none of the old one's registrations.
void ZelkModule::finishTermination() {
  if (!mServer) return;
  try {
    mServer->terminatePhase();
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

}  // namespace zelk

extern "C" ZELK_MODULE_EXPORT vardo::Module* GetVardoModule(const std::string& name) {
  return vardo::Module::GetModule(name);
}
