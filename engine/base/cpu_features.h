// What the processor offers beyond the build's baseline, for the routines
// that pick a faster path at run time.
#pragma once

namespace plinket {

// Whether the processor runs AVX2. Safe from static initializers, which
// may run before the library's own has read the processor's features.
inline bool cpu_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

}  // namespace plinket
