#include "pkg/highway/targets.h"

#include <cpuid.h>

#include <atomic>

#include <hwy/targets.h>

namespace {

// 0 = no override.
std::atomic<int64_t> g_targets_for_test{0};
std::atomic<int64_t> g_allowed_targets{~int64_t{0}};

struct Cpuid {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

Cpuid cpuid(uint32_t leaf, uint32_t subleaf) {
  Cpuid r;
  if (!__get_cpuid_count(leaf, subleaf, &r.eax, &r.ebx, &r.ecx, &r.edx)) return Cpuid{};
  return r;
}

// XCR0: which register files the OS saves on a context switch. A CPU bit
// alone is not enough: without the OS's support the upper halves are lost.
uint64_t xgetbv0() {
  uint32_t lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (uint64_t{hi} << 32) | lo;
}

constexpr bool has(uint32_t reg, int bit) { return (reg >> bit) & 1; }

}  // namespace

extern "C" int64_t plinket_hwy_detect_targets(void) {
  const Cpuid l1 = cpuid(1, 0);
  const Cpuid l7 = cpuid(0, 0).eax >= 7 ? cpuid(7, 0) : Cpuid{};
  const Cpuid ext = cpuid(0x80000000u, 0).eax >= 0x80000001u ? cpuid(0x80000001u, 0) : Cpuid{};

  int64_t targets = 0;
  const bool ssse3 = has(l1.edx, 25) && has(l1.edx, 26) && has(l1.ecx, 0) && has(l1.ecx, 9);
  if (!ssse3) return targets;
  targets |= HWY_SSSE3;

  // Highway's SSE4 target also uses CLMUL and AES.
  const bool sse4 = has(l1.ecx, 19) && has(l1.ecx, 20) && has(l1.ecx, 1) && has(l1.ecx, 25);
  if (!sse4) return targets;
  targets |= HWY_SSE4;

  const bool osxsave = has(l1.ecx, 27);
  const uint64_t xcr0 = osxsave ? xgetbv0() : 0;
  const bool os_ymm = (xcr0 & 0x6) == 0x6;
  const bool avx2 = os_ymm && has(l1.ecx, 28) && has(l1.ecx, 12) && has(l1.ecx, 29) &&
                    has(l7.ebx, 3) && has(l7.ebx, 5) && has(l7.ebx, 8) && has(ext.ecx, 5);
  if (!avx2) return targets;
  targets |= HWY_AVX2;

  const bool os_zmm = (xcr0 & 0xE6) == 0xE6;
  const bool avx3 = os_zmm && has(l7.ebx, 16) && has(l7.ebx, 17) && has(l7.ebx, 30) &&
                    has(l7.ebx, 31);
  if (!avx3) return targets;
  targets |= HWY_AVX3;

  // VBMI, VBMI2, VAES, VPCLMULQDQ, VNNI, BITALG, VPOPCNTDQ.
  const bool avx3_dl = has(l7.ecx, 1) && has(l7.ecx, 6) && has(l7.ecx, 9) && has(l7.ecx, 10) &&
                       has(l7.ecx, 11) && has(l7.ecx, 12) && has(l7.ecx, 14);
  if (avx3_dl) targets |= HWY_AVX3_DL;
  return targets;
}

int64_t hwy_supported_targets() {
  int64_t targets = g_targets_for_test.load(std::memory_order_relaxed);
  const bool detected = targets == 0;
  if (detected) targets = plinket_hwy_detect_targets() | HWY_EMU128 | HWY_SCALAR;
  targets &= g_allowed_targets.load(std::memory_order_relaxed);
  if (targets == 0) targets = HWY_STATIC_TARGET;
  // The choice follows what is allowed: updated from the raw detection, a
  // mere query here would undo DisableTargets for every later dispatch.
  if (detected) hwy::GetChosenTarget().Update(targets);
  return targets;
}

int64_t plinket_hwy_chosen_target() {
  hwy::ChosenTarget& chosen = hwy::GetChosenTarget();
  if (!chosen.IsInitialized()) return 0;
  // The index is the table slot: slot i holds the target of bit i - 1, and
  // the last slot the fallback, which is SCALAR where GCC's EMU128 is broken.
  const size_t index = chosen.GetIndex();
  if (index == 0) return 0;
  if (index == HWY_MAX_DYNAMIC_TARGETS + 1) {
    return (HWY_TARGETS & HWY_EMU128) ? HWY_EMU128 : HWY_SCALAR;
  }
  return int64_t{1} << (index - 1);
}

namespace hwy {

int64_t SupportedTargets() { return hwy_supported_targets(); }

void DisableTargets(int64_t disabled_targets) {
  g_allowed_targets.store(~disabled_targets, std::memory_order_relaxed);
  GetChosenTarget().DeInit();
}

void SetSupportedTargetsForTest(int64_t targets) {
  g_targets_for_test.store(targets, std::memory_order_relaxed);
  GetChosenTarget().DeInit();
}

ChosenTarget& GetChosenTarget() {
  static ChosenTarget chosen;
  return chosen;
}

}  // namespace hwy
