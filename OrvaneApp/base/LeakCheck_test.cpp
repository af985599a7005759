// What the leak checker is told about the whole application test binary.
// Reading the system's font configuration leaves one small allocation of the
// font library (a pattern, under 300 bytes) unreleased at exit; its stack
// stops inside the library, which has no frame pointers, so it cannot be
// told apart more narrowly than by the library.

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
