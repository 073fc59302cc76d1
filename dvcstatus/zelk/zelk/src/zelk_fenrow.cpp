// The module's fenrow registry (declared in fenrowi/fenrow.h).

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "fenrowi/fenrow.h"
#include "zelk_conventions.h"

namespace fenrow {
namespace {

// Each entry is held by a shared pointer, so that a call can keep its entry
// alive for a reference count instead of a copy of the function object.
struct Registry {
  std::recursive_mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const GetterEntry>> getterMapping;
  std::unordered_map<std::string, std::shared_ptr<const SetterEntry>> setterMapping;
};

// The registry sits in static storage and is never destroyed: while the
// module is unloaded, destructors of other statics of the module (the module
// object ending the central server, whose settings server empties the
// registry) may still reach it, and entries left over would release objects
// of other libraries whose own statics may already be gone.
Registry& registry() {
  alignas(Registry) static unsigned char storage[sizeof(Registry)];
  static Registry* const instance = new (storage) Registry;
  return *instance;
}

// Builds the registry while the module is loaded, before any thread of the
// controller can reach it.
struct ConstructedAtLoad {
  ConstructedAtLoad() { registry(); }
} constructedAtLoad;

template <class Mapping>
std::vector<std::string> sortedKeys(const Mapping& mapping) {
  std::vector<std::string> keys;
  keys.reserve(mapping.size());
  for (const auto& entry : mapping) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace

// The entry is held by the call while it runs, so that it stays alive even
// if it empties or refills the registry itself.
std::string get(const std::string& key) {
  Registry& state = registry();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  const auto& getterMapping = state.getterMapping;
  const auto it = getterMapping.find(key);
  ZELK_CHECK(it != getterMapping.end(), "key not found: " + key);
  const std::shared_ptr<const GetterEntry> entry = it->second;
  return (*entry)();
}

void set(const std::string& key, const std::string& value) {
  Registry& state = registry();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  const auto& setterMapping = state.setterMapping;
  const auto it = setterMapping.find(key);
  ZELK_CHECK(it != setterMapping.end(), "key not found: " + key);
  const std::shared_ptr<const SetterEntry> entry = it->second;
  const std::string text = value;
  (*entry)(text);
}

void clear() {
  Registry& state = registry();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  state.getterMapping.clear();
  state.setterMapping.clear();
}

std::vector<std::string> readableKeys() {
  Registry& state = registry();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  return sortedKeys(state.getterMapping);
}

std::vector<std::string> writableKeys() {
  Registry& state = registry();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  return sortedKeys(state.setterMapping);
}

namespace detail {

void addGetter(const std::string& key, GetterEntry entry) {
  Registry& state = registry();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  state.getterMapping.emplace(key, std::make_shared<const GetterEntry>(std::move(entry)));
}

void addSetter(const std::string& key, SetterEntry entry) {
  Registry& state = registry();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  state.setterMapping.emplace(key, std::make_shared<const SetterEntry>(std::move(entry)));
}

void reportInvalidValue(const std::string& key, const std::string& text) {
  ZELK_FATAL("Invalid value [%s] for key [%s]", text.c_str(), key.c_str());
}

}  // namespace detail
}  // namespace fenrow
