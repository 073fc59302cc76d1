#pragma once
// Posted delivery of an engine notification to a status server's client.
//
// Threads: postDelivery runs on the notifying connector's thread and only
// posts; the delivery runs on the server's active-object thread, holding that
// active object's scoped lock, which guards the client reference it reads.

#include <memory>
#include <utility>

#include "activeobject/IActiveObject.h"

namespace zelk {

// Posts DELIVER to the active object that SERVER holds in ACTIVE_OBJECT. When
// it runs there, under that active object's scoped lock, DELIVER is called
// with the client that SERVER holds in CLIENT at that moment, and not at all
// when there is none. The posted function keeps SERVER alive until it has run.
//
// The client is looked up late on purpose: a notification that arrived while
// a client was registered and runs after unregisterClient reaches nobody.
template <class Server, class Client, class Deliver>
void postDelivery(Server* server, std::shared_ptr<IActiveObject> Server::*activeObject,
                  std::shared_ptr<Client> Server::*client, Deliver deliver) {
  const auto self = server->shared_from_this();
  (server->*activeObject)->postFunction([server, self, activeObject, client, deliver = std::move(deliver)] {
    // The platform's lock, not ZelkScopedLock: the thread-safety analysis
    // cannot name an active object reached through a member pointer, and it
    // does not check the read of the client through one either.
    IActiveObject::scoped_lock lock(server->*activeObject);
    // A copy: the client may withdraw from within its own callback.
    if (const auto target = server->*client) deliver(*target);
  });
}

}  // namespace zelk
