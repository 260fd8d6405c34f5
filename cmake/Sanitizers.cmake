# Opt-in sanitizer builds: -DKORVO_SANITIZE=address,undefined or -DKORVO_SANITIZE=thread.
# The flags go to every target, ours and the tests alike, so reports carry full stacks.
set(KORVO_SANITIZE "" CACHE STRING "Sanitizers to build with (e.g. address,undefined or thread)")

if(KORVO_SANITIZE)
  if(KORVO_SANITIZE MATCHES "thread" AND KORVO_SANITIZE MATCHES "address")
    message(FATAL_ERROR "KORVO_SANITIZE: thread cannot be combined with address")
  endif()
  set(korvo_sanitize_flags -fsanitize=${KORVO_SANITIZE} -fno-omit-frame-pointer)
  if(KORVO_SANITIZE MATCHES "undefined")
    # Every undefined-behaviour report fails the test that hit it.
    list(APPEND korvo_sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${korvo_sanitize_flags})
  add_link_options(${korvo_sanitize_flags})
endif()
