# Warnings for our own targets; -Werror only when asked (CI).
function(qm_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QM_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # GCC's instrumentation makes -Wmaybe-uninitialized fire on Qt's containers inside
    # std::variant (GCC's own manual warns of these false positives); the plain build keeps it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# How the sanitized programs run under CTest. intercept_tls_get_addr=0: the leak checker of
# GCC 12 (and LLVM up to 16) misreads some of Qt's thread-local blocks as an old glibc layout
# and crashes at exit now and then ("Tracer caught signal 11"), failing a test that passed.
set(QM_SANITIZER_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# Every library folder adds the sources it holds, so a new file needs no edit here.
function(qm_add_folder_sources target)
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
  target_sources(${target} PRIVATE ${_sources})
endfunction()
