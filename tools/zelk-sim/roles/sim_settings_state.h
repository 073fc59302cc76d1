#pragma once
// The one settings server the simulator uses for its settings commands and
// for `client H call settings ...`. The central server hands out a settings
// server once in its life, so the simulator obtains it on first use and keeps
// it; a server that a scenario obtained itself through
// `client H call tovi getSettingsServer 0` before that is the one kept.
//
// Threads: used by the scenario thread only.

#include <memory>

#include "tovi/settings.h"

namespace zelksim {

class SettingsState {
public:
  // The kept server, obtained from the central server now if none is kept;
  // UsageError when there is no central server.
  std::shared_ptr<tovi::ISettings> server();
  // Keeps SERVER unless a server is kept already.
  void adopt(std::shared_ptr<tovi::ISettings> server);

private:
  std::shared_ptr<tovi::ISettings> mServer;
};

}  // namespace zelksim
