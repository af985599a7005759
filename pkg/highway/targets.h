// Which SIMD target Highway's dynamic dispatch runs. The engine compiles its
// vector routines for every x86-64 target Highway 1.0.3 has (EMU128 on the
// SSE2 baseline, SSSE3, SSE4, AVX2, AVX3 = AVX-512, AVX3_DL) and this module
// decides at run time, from CPUID and the OS's saved register state, which one
// the machine can run. It stands in for libhwy's detection and defines the
// hooks Highway's HWY_DYNAMIC_DISPATCH calls (hwy::SupportedTargets,
// hwy::GetChosenTarget) together with the test hooks hwy::DisableTargets and
// hwy::SetSupportedTargetsForTest declared in <hwy/targets.h>.
#pragma once

#include <cstdint>

// Targets the processor and the OS support, as Highway target bits, without
// the emulated targets and without any override.
extern "C" int64_t plinket_hwy_detect_targets(void);

// What dispatch may choose from: the test override when set, else the detected
// targets plus EMU128 and SCALAR; less the disabled targets. Never 0: when
// nothing remains it is the static target. Also what hwy::SupportedTargets()
// returns.
int64_t hwy_supported_targets();

// The target bit the dispatch tables call now, or 0 before the first dispatch
// after start or after a hook reset the choice.
int64_t plinket_hwy_chosen_target();
