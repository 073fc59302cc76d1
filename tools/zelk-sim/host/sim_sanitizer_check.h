#pragma once
// What a sanitizer build checks only when a process ends the normal way,
// which the simulator's process never does (it ends at once, as a host
// process ends; see endProcessNow): the leak check, and turning an earlier
// sanitizer report into a failing exit status. The only file of the
// simulator that knows the sanitizers; in a build without them there is
// nothing to check.
//
// Threads: any thread; meant for the end of the process.

namespace zelksim {

// Runs the leak check where the build has one (AddressSanitizer's
// LeakSanitizer); true when neither it nor any sanitizer report since the
// start of the process found a fault.
bool sanitizersFoundNothing();

}  // namespace zelksim
