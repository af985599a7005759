// What the leak checker is told about the whole test binary. Measuring
// text reads the system's font configuration, whose caches the font
// library keeps to the end of the process; their stacks stop inside the
// library, which has no frame pointers, so they cannot be told apart more
// narrowly than by the library.

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
