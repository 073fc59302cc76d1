# ZELK_COVERAGE: every target is compiled and linked with gcov's
# instrumentation (make coverage builds so in a folder of its own and reports
# with gcovr, scripts/coverage-report).

option(ZELK_COVERAGE "Build with coverage instrumentation (gcov)" OFF)

# The counters are updated atomically: the stand-ins and the module run on
# several threads, and counts lost in a race would break the report.
if(ZELK_COVERAGE)
  add_compile_options(--coverage -fprofile-update=atomic -fno-inline)
  add_link_options(--coverage)
endif()
