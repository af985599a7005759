// Display width of a codepoint by range tables tested eight ranges per
// vector compare, the commonest ranges first. This is the width the engine's
// benchmarks measure; printing reads the terminal's own property table.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/base/simd_width.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <type_traits>

#include "engine/base/simd.h"
#include "engine/base/simd_width_tables.h"

HWY_BEFORE_NAMESPACE();
namespace plinket {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
namespace wt = width_tables;

#if HWY_TARGET == HWY_SCALAR
// The fallback target has one lane per vector: the same tables, lane by lane.
template <class Group, class T>
int FirstMatch(const Group& g, T c) {
  for (int i = 0; i < int(sizeof(g.lo) / sizeof(g.lo[0])); i++) {
    if (c >= g.lo[i] && c <= g.hi[i]) return i;
  }
  return -1;
}

template <class Group, size_t N, class T>
bool AnyMatch(const Group (&groups)[N], T c) {
  for (const Group& g : groups) {
    if (FirstMatch(g, c) >= 0) return true;
  }
  return false;
}
#else
template <class D, class Group>
auto Matches(D d, hn::Vec<D> v, const Group& g) {
  return hn::Not(hn::Or(hn::Lt(v, hn::Load(d, g.lo)), hn::Gt(v, hn::Load(d, g.hi))));
}

template <class Group>
using GroupTag = hn::FixedTag<std::remove_cv_t<std::remove_extent_t<decltype(Group::lo)>>,
                              sizeof(Group::lo) / sizeof(Group::lo[0])>;

template <class Group, class T>
int FirstMatch(const Group& g, T c) {
  const GroupTag<Group> d;
  return int(hn::FindFirstTrue(d, Matches(d, hn::Set(d, c), g)));
}

// Four groups per test keep the branches few on the long tables.
template <class Group, size_t N, class T>
bool AnyMatch(const Group (&groups)[N], T c) {
  const GroupTag<Group> d;
  const auto v = hn::Set(d, c);
  size_t i = 0;
  for (; i + 4 <= N; i += 4) {
    const auto m = hn::Or(hn::Or(Matches(d, v, groups[i]), Matches(d, v, groups[i + 1])),
                          hn::Or(Matches(d, v, groups[i + 2]), Matches(d, v, groups[i + 3])));
    if (!hn::AllFalse(d, m)) return true;
  }
  for (; i < N; i++) {
    if (!hn::AllFalse(d, Matches(d, v, groups[i]))) return true;
  }
  return false;
}
#endif

int8_t CodepointWidth16(uint16_t c) {
  const int mixed = FirstMatch(wt::kMixedGroup, c);
  if (mixed >= 0) return wt::kMixedGroupWidth[mixed];
  if (c > 0xFFFB) return 1;
  if (AnyMatch(wt::kZeroWidthGroups, c)) return 0;
  if (c >= 0x1100 && c <= 0xFFE6 && AnyMatch(wt::kWideGroups, c)) return 2;
  if (c >= 0x0300 && c <= 0xFE2F && AnyMatch(wt::kZeroWidthBmp, c)) return 0;
  return 1;
}

int8_t CodepointWidth(uint32_t c) {
  if (c < 256) return 1;
  if (c < 0x10000) return CodepointWidth16(uint16_t(c));
  if ((c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0x20000 && c <= 0x2FFFD) ||
      (c >= 0x30000 && c <= 0x3FFFD)) {
    return 2;
  }
  if (c >= 0xE0000 && c <= 0xE0FFF) return 0;
  if (c >= 0x110BD && c <= 0xE007F) {
    if (AnyMatch(wt::kZeroWidthAstralFormat, c)) return 0;
    if (c >= wt::kWideAstralFirst && c <= wt::kWideAstralLast && AnyMatch(wt::kWideAstral, c)) {
      return 2;
    }
  }
  if (c < wt::kZeroWidthAstralFirst || c > wt::kZeroWidthAstralLast) return 1;
  return AnyMatch(wt::kZeroWidthAstral, c) ? 0 : 1;
}

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace plinket
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plinket {
HWY_EXPORT(CodepointWidth);
}  // namespace plinket

int8_t plinket_simd_codepoint_width(uint32_t codepoint) {
  return HWY_DYNAMIC_DISPATCH(plinket::CodepointWidth)(codepoint);
}
#endif
