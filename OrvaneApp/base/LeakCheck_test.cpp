// What the leak checker is told about the whole application test binary.
// Reading the system's font configuration leaves one small allocation of the
// font library (a pattern, under 300 bytes) unreleased at exit; its stack
// stops inside the library, which has no frame pointers, so it cannot be
// told apart more narrowly than by the library.

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The checker keeps a record of each thread's dynamic TLS blocks by watching
// __tls_get_addr, and now and then, at exit, found the main thread's entry
// for the GPU driver's compiler library (which draws on that thread) holding
// a range that was never a block, and crashed reading it. Those blocks are
// the loader's own allocations, which it counts as reachable and scans
// anyway, so the record adds nothing.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
