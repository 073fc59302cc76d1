#include "sim_sanitizer_check.h"

// GCC says which sanitizer a translation unit is built with by a macro,
// clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZELK_SIM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZELK_SIM_SANITIZED 1
#endif
#endif

#ifdef ZELK_SIM_SANITIZED

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define ZELK_SIM_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_SIM_LEAK_CHECK 1
#endif
#endif

#ifdef ZELK_SIM_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::atomic<bool> gReported{false};

}  // namespace

// Every sanitizer ends each report with this call (the line
// "SUMMARY: ..."); the runtime's own definition, which only prints the line,
// is a weak one that this one replaces. It runs inside the sanitizer's
// report, so it writes with write(2) alone.
extern "C" void __sanitizer_report_error_summary(const char* summary) {
  gReported.store(true);
  const ssize_t written = write(STDERR_FILENO, summary, std::strlen(summary));
  const ssize_t ended = write(STDERR_FILENO, "\n", 1);
  static_cast<void>(written);
  static_cast<void>(ended);
}

namespace zelksim {

bool sanitizersFoundNothing() {
#ifdef ZELK_SIM_LEAK_CHECK
  if (__lsan_do_recoverable_leak_check() != 0) gReported.store(true);
#endif
  return !gReported.load();
}

}  // namespace zelksim

#else

namespace zelksim {

bool sanitizersFoundNothing() { return true; }

}  // namespace zelksim

#endif
