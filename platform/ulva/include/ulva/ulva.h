#pragma once
// Ulva client library. Each call is recorded as "ulva initialise" or
// "ulva uninitialise".

extern "C" {
int ulva_initialise();
int ulva_uninitialise();
}

namespace ulva {

// How often each function was called since the process started.
int initialiseCount();
int uninitialiseCount();

}  // namespace ulva
