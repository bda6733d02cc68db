# Warnings and sanitizers shared by every target of the project.
set(KORUMELI_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)

set(KORUMELI_SANITIZE_FLAGS "")
if(KORUMELI_SANITIZE)
  string(REPLACE ";" "," _san "${KORUMELI_SANITIZE}")
  set(KORUMELI_SANITIZE_FLAGS -fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${KORUMELI_SANITIZE_FLAGS})
  add_link_options(${KORUMELI_SANITIZE_FLAGS})
endif()

# Main-thread checks at the engine's entry points (base/MainThread.h): in Debug and
# sanitizer builds, compiled out of release builds.
if(KORUMELI_SANITIZE)
  add_compile_definitions(KORUMELI_THREAD_CHECKS=1)
else()
  add_compile_definitions($<$<CONFIG:Debug>:KORUMELI_THREAD_CHECKS=1>)
endif()

function(korumeli_target_defaults target)
  target_compile_options(${target} PRIVATE ${KORUMELI_WARNINGS})
endfunction()
