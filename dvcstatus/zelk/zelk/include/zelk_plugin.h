#pragma once
// A billing-counter plug-in: publishes a counter server through a Tovi
// billing-counter library.
//
// Threads: its owner calls registerServer and unregisterServer from one thread
// at a time.

namespace zelk {

class IPlugin {
public:
  virtual ~IPlugin() = default;

  // Publishes the plug-in with its library.
  virtual void registerServer() = 0;
  // Withdraws the publication. The library holds a published plug-in, so
  // only after this can the plug-in's last owner destroy it.
  virtual void unregisterServer() = 0;
  // Gives the publication up without withdrawing it: the library may hand
  // the place to a successor, which the plug-in's destruction must not
  // withdraw.
  virtual void abandon() = 0;
};

}  // namespace zelk
