// Sanitizer settings every test binary starts with, so that a test run by
// hand behaves as under ctest.
//  - allocator_may_return_null: the tests of allocation failure ask for more
//    memory than any machine has and expect a null result, not an abort.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
