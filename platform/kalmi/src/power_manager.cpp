#include "power_manager.h"

#include <algorithm>
#include <utility>

#include "simcore/notation.h"
#include "simcore/object_name.h"
#include "simcore/recorder.h"

namespace kalmisim {
namespace {

// The registration handle: it keeps the manager alive and names its
// registration, which stays in the manager until unregisterListener.
class ListenerHandle : public Kalmi::IEnginePowerListenerServer {
public:
  ListenerHandle(std::shared_ptr<PowerManager> manager, std::shared_ptr<PowerManager::Registration> registration)
      : mManager(std::move(manager)), mRegistration(std::move(registration)) {}

  void unregisterListener() override {
    mManager->failures().throwIfSet("unregister", "power unregister");
    simcore::record("power unregister");
    mManager->unregister(mRegistration);
  }

  void answerRequest() override {
    mManager->failures().throwIfSet("answer", "power answer");
    simcore::record("power answer");
  }

private:
  const std::shared_ptr<PowerManager> mManager;
  const std::shared_ptr<PowerManager::Registration> mRegistration;
};

}  // namespace

const std::shared_ptr<PowerManager>& PowerManager::instance() {
  static const auto* manager = new std::shared_ptr<PowerManager>(std::make_shared<PowerManager>());
  return *manager;
}

std::shared_ptr<Kalmi::IEnginePowerListenerServer> PowerManager::registerListener(
    const std::string& clientName, std::shared_ptr<Listener> listener) {
  const std::string line = "power register " + simcore::formatText(clientName) + " " + simcore::objectRef(listener);
  mFailures.throwIfSet("register", line);
  simcore::record(line);
  auto registration = std::make_shared<Registration>();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mMode == Mode::Refuse) return nullptr;
    registration->listener = std::move(listener);
    mRegistrations.push_back(registration);
  }
  return std::make_shared<ListenerHandle>(shared_from_this(), registration);
}

void PowerManager::unregister(const std::shared_ptr<Registration>& registration) {
  std::shared_ptr<Listener> released;  // dropped after the lock: its destructor may call back
  std::lock_guard<std::mutex> lock(mMutex);
  released = std::move(registration->listener);
  mRegistrations.erase(std::remove(mRegistrations.begin(), mRegistrations.end(), registration),
                       mRegistrations.end());
}

Mode PowerManager::mode() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMode;
}

void PowerManager::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mMode = mode;
}

void PowerManager::fire(Call call) {
  mThread.post([this, call = std::move(call)] {
    for (const auto& registration : currentRegistrations()) {
      if (auto listener = listenerOf(*registration)) call(*listener);
    }
  });
}

std::size_t PowerManager::listenerCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRegistrations.size();
}

void PowerManager::reset() {
  std::vector<std::shared_ptr<Listener>> released;  // dropped after the lock
  std::lock_guard<std::mutex> lock(mMutex);
  mMode = Mode::Present;
  mFailures.clearAll();
  for (const auto& registration : mRegistrations) released.push_back(std::move(registration->listener));
  mRegistrations.clear();
}

std::vector<std::shared_ptr<PowerManager::Registration>> PowerManager::currentRegistrations() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRegistrations;
}

std::shared_ptr<PowerManager::Listener> PowerManager::listenerOf(const Registration& registration) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return registration.listener;
}

}  // namespace kalmisim
