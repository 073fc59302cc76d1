#pragma once
// The settings server the simulator uses for its settings commands and for
// `client H call settings ...`. A central server hands out its settings
// server once in its life, so the simulator obtains it on first use and
// keeps it together with the central server it came from; a server that a
// scenario obtained itself through `client H call tovi getSettingsServer 0`
// before that is the one kept. When the module registers another central
// server (a second lifecycle in one process), the next use obtains that
// one's settings server, as a host would. While no central server is
// registered (after `host down`), the server kept goes on answering as
// whatever its central server left it.
//
// Threads: any thread that runs a command (the scenario thread, a client's
// callback that runs one); mMutex guards the kept server and is not held
// while the module is called.

#include <memory>

#include "threadsafety/mutex.h"
#include "tovi/ITovi.h"
#include "tovi/settings.h"

namespace zelksim {

class SettingsState {
public:
  // The settings server of the central server registered now, obtained from
  // it on first use; with no central server registered, the one kept last.
  // UsageError when there is neither.
  std::shared_ptr<tovi::ISettings> server();
  // Keeps SERVER, which the central server registered now handed out,
  // unless a server of that central server is kept already.
  void adopt(std::shared_ptr<tovi::ISettings> server);

private:
  // The server kept, whichever central server it came from.
  std::shared_ptr<tovi::ISettings> kept();
  // Keeps SERVER as CENTRAL's settings server, unless one of CENTRAL's is
  // kept already.
  void keep(const std::shared_ptr<tovi::ITovi>& central, std::shared_ptr<tovi::ISettings> server);
  bool keepsServerOf(const std::shared_ptr<tovi::ITovi>& central) const ZELK_REQUIRES(mMutex);

  threadsafety::Mutex mMutex;
  std::shared_ptr<tovi::ISettings> mServer ZELK_GUARDED_BY(mMutex);
  // The central server mServer came from; a weak reference keeps its control
  // block, so a later central server never compares equal to it.
  std::weak_ptr<tovi::ITovi> mOrigin ZELK_GUARDED_BY(mMutex);
};

}  // namespace zelksim
