#pragma once
// The module host's base class. A plug-in library holds one static object of
// a class derived from vardo::Module; the host finds it by name and drives it
// through its lifecycle. The six steps that a module overrides confirm back
// through the non-virtual confirm operations; every confirmation is recorded
// as the transcript line "host confirm STEP".
//
// Threads: the host may call the lifecycle operations from any thread; the
// confirmations may come from any thread.

#include <string>

namespace vardo {

class Module {
public:
  explicit Module(const std::string& name);
  virtual ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Lifecycle operations in the order of the host interface. The base class
  // confirms the six steps at once and does nothing in the others.
  virtual void initModule();
  virtual void infraRegisterModule();
  virtual void registerModule();
  virtual void connectModule();
  virtual void recoverInternalModule();
  virtual void recoverSynchronizeModule();
  virtual void recoverCleanupModule();
  virtual void startupExternalModule();
  virtual void prepareModule();
  virtual void startModule();
  virtual void stopModule();
  virtual void infraStopModule();
  virtual void disconnectModule();
  virtual void terminateModule();

  const std::string& name() const { return mName; }

  // The module constructed under this name, or nullptr.
  static Module* GetModule(const std::string& name);

protected:
  void confirmRegisterModule();
  void confirmConnectModule();
  void confirmPrepareModule();
  void confirmStopModule();
  void confirmDisconnectModule();
  void confirmTerminateModule();

private:
  std::string mName;
};

}  // namespace vardo
