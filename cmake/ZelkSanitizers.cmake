# ZELK_SANITIZE (address,undefined or thread): every target, ours and the
# ones built from source, is compiled and linked with those sanitizers, and
# the first report ends the program.

set(ZELK_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")

if(ZELK_SANITIZE)
  string(REPLACE "," ";" _zelk_sanitizers "${ZELK_SANITIZE}")
  foreach(_s IN LISTS _zelk_sanitizers)
    add_compile_options(-fsanitize=${_s})
    add_link_options(-fsanitize=${_s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all -g)
endif()

# How each sanitizer's report begins (AddressSanitizer, ThreadSanitizer,
# LeakSanitizer, UndefinedBehaviorSanitizer): every test fails when its output
# holds one, whatever its exit status.
set(ZELK_SANITIZER_REPORT_REGEX
  "ERROR: AddressSanitizer|WARNING: ThreadSanitizer|ERROR: LeakSanitizer|:[0-9]+:[0-9]+: runtime error: |<unknown>: runtime error: ")
