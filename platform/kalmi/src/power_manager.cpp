/*
 * Keeps the listeners of the simulated power manager and calls them from its event thread.
 * registerListener hands out a ListenerHandle, whose unregisterListener leads back to unregister.
 * Both go through the failure book before they touch the listener list, so a throw there leaves
 * the list as it was.
 */
#include "power_manager.h"

#include <utility>

#include "simcore/notation.h"
#include "simcore/object_name.h"

namespace kalmisim {
namespace {

// The registration handle: it keeps the manager alive and names its
// registration, which stays in the manager until unregisterListener.
class ListenerHandle : public Kalmi::IEnginePowerListenerServer {
public:
  ListenerHandle(std::shared_ptr<PowerManager> manager, PowerManager::Listeners::Handle registration)
      : mManager(std::move(manager)), mRegistration(registration) {}

  void unregisterListener() override {
    mManager->failures().recordOrThrow(simcore::Record::call("power", {}, "unregister"));
    // Not reached when the recording throws: the listener then stays registered and the caller can
    // try again.
    mManager->unregister(mRegistration);
  }

  void answerRequest() override { mManager->failures().recordOrThrow(simcore::Record::call("power", {}, "answer")); }

private:
  const std::shared_ptr<PowerManager> mManager;
  const PowerManager::Listeners::Handle mRegistration;
};

}  // namespace

const std::shared_ptr<PowerManager>& PowerManager::instance() {
  // The shared_ptr itself is on the heap and never deleted, so no static destructor drops this
  // reference. Creating the manager through make_shared is also what makes shared_from_this work
  // in registerListener.
  static const auto* manager = new std::shared_ptr<PowerManager>(std::make_shared<PowerManager>());
  return *manager;
}

std::shared_ptr<Kalmi::IEnginePowerListenerServer> PowerManager::registerListener(const std::string& clientName,
                                                                                  std::shared_ptr<Listener> listener) {
  mFailures.recordOrThrow(
      simcore::Record::call("power", {}, "register", {simcore::formatText(clientName), simcore::objectRef(listener)}));
  // A refused registration has already been recorded; the listener is not added.
  if (mMode == Mode::Refuse) return nullptr;
  return std::make_shared<ListenerHandle>(shared_from_this(), mListeners.add(std::move(listener)));
}

void PowerManager::unregister(Listeners::Handle registration) { mListeners.removeRegistration(registration); }

void PowerManager::fire(Call call) {
  mThread.post([this, call = std::move(call)] { mListeners.forEachNow(call); });
}

void PowerManager::resetEngine() {
  mMode = Mode::Present;
  mFailures.clearAll();
}

void PowerManager::reset() {
  resetEngine();
  // Jobs already posted by fire are not withdrawn; each calls whatever listeners are registered
  // when it runs.
  mListeners.clear();
}

}  // namespace kalmisim
