#pragma once
// Ulva client library. Each call is recorded as "ulva initialise" or
// "ulva uninitialise".

extern "C" {
int ulva_initialise();
int ulva_uninitialise();
}
