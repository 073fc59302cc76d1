#include "sim_held_gates.h"
#include "threadsafety/mutex.h"

#include <algorithm>
#include <utility>

namespace zelksim {

std::optional<std::string> HeldGates::nameHolding(const void* target) const {
  threadsafety::MutexLock lock(mMutex);
  for (const Gate& gate : mGates) {
    if (gate.target == target) return gate.name;
  }
  return std::nullopt;
}

void HeldGates::add(Gate gate) {
  threadsafety::MutexLock lock(mMutex);
  mGates.push_back(std::move(gate));
}

std::optional<HeldGates::Gate> HeldGates::take(const std::string& name, const void* target) {
  threadsafety::MutexLock lock(mMutex);
  auto found = std::find_if(mGates.begin(), mGates.end(), [&](const Gate& gate) { return gate.name == name; });
  if (found == mGates.end() && target != nullptr) {
    found = std::find_if(mGates.begin(), mGates.end(), [&](const Gate& gate) { return gate.target == target; });
  }
  if (found == mGates.end()) return std::nullopt;
  Gate gate = std::move(*found);
  mGates.erase(found);
  return gate;
}

std::vector<HeldGates::Gate> HeldGates::takeAll() {
  std::vector<Gate> gates;
  threadsafety::MutexLock lock(mMutex);
  std::swap(gates, mGates);
  return gates;
}

}  // namespace zelksim
