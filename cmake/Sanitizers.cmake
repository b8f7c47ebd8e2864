# Sanitizer defaults built into programs and tests: the options every run
# starts with, and the one list of leaks that are the system libraries' own.
#
#  - intercept_tls_get_addr=0: GCC 12's leak checker, when it walks the
#    threads' local storage at exit, now and then reads a bogus range and
#    crashes ("Tracer caught signal 11") under load; without the interception
#    it does not, and nothing of this project keeps memory only there.
set(NEMRA_ASAN_PROGRAM_OPTIONS "intercept_tls_get_addr=0")
#  - allocator_may_return_null: the tests of allocation failure ask for more
#    memory than any machine has and expect a null result, not an abort.
set(NEMRA_ASAN_TEST_OPTIONS "${NEMRA_ASAN_PROGRAM_OPTIONS}:allocator_may_return_null=1")
set(NEMRA_LSAN_SUPPRESSIONS_FILE ${CMAKE_CURRENT_LIST_DIR}/sanitizers/lsan.supp)

# Writes the defaults source for a kind of binary (program or test) and
# returns its path in out_var.
function(nemra_sanitizer_defaults_source kind options out_var)
  file(READ ${NEMRA_LSAN_SUPPRESSIONS_FILE} NEMRA_LSAN_SUPPRESSIONS)
  set(NEMRA_ASAN_DEFAULTS "${options}")
  set(out ${PROJECT_BINARY_DIR}/sanitizers/${kind}_sanitizer_defaults.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/sanitizers/SanitizerDefaults.cpp.in ${out} @ONLY)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# Adds the programs' defaults to an executable of a sanitizer build.
function(nemra_program_sanitizer_defaults target)
  if(NEMRA_SANITIZE)
    nemra_sanitizer_defaults_source(program "${NEMRA_ASAN_PROGRAM_OPTIONS}" source)
    target_sources(${target} PRIVATE ${source})
  endif()
endfunction()
