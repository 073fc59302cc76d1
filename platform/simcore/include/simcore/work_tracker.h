#pragma once
// Process-wide count of posted work that has not finished yet. Every active
// object and every event thread of a simulated library counts the items it
// queues, so that tests and the simulator can wait until everything is quiet
// instead of sleeping.

namespace simcore {

// Called when an item is queued, before the queueing call returns.
void workPosted();
// Called when an item has finished running (or was dropped).
void workDone();
// Blocks until no posted item is pending or running anywhere in the process.
void waitQuiet();
bool isQuiet();

}  // namespace simcore
