// Linked into every program of an AddressSanitizer build (cmake/GameDependencies.cmake); the
// options of the environment (scripts/test.sh) are read after these and add to them.
//
// The leak checker of this toolchain's runtime (GCC 12) records each thread-local block that glibc
// allocates for a dlopen'ed library (the GL driver's among them), to scan it at exit. A block whose
// heap address lies 16 bytes past a page start it takes for an old glibc's block with a header in
// front, and reads that "header" from the allocator's own chunk header: a range near address 0,
// which crashes the checker's tracer at exit ("Tracer caught signal 11", "LeakSanitizer has
// encountered a fatal error") in a program whose every test passed, at random and rarely. Not
// recording the blocks loses nothing: the checker counts every block that the loader allocated as
// reachable and scans it (tests/sanitizer/ shows the fault).
extern "C" char const* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
