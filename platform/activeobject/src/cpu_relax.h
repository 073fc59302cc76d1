#pragma once
// A hint to the processor that the calling thread is spinning on a value
// another thread will change: on x86, PAUSE, which lets a sibling hardware
// thread run and keeps the spin from flooding the memory system.

#if defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace activeobject {

inline void cpuRelax() {
#if defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
  _mm_pause();
#endif
}

}  // namespace activeobject
