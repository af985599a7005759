// The operators' formulas written once over a lane kit K, so that the vector
// kernels and their scalar references compute the very same expressions.
// K supplies a value type V (unsigned 16-bit lanes for the integer kit, f32
// for the float kit) with + - * (and / for floats), its mask type, and:
//   set(constant), min/max (minNum/maxNum for floats), lt/le/eq, select,
//   d(x) = ⌊x ÷ 255⌋ of a product, d_plus255_mul(a, s) = ⌊(255 + a)·s ÷ 255⌋,
//   d_twice_mul(a, b) = ⌊2·a·b ÷ 255⌋ (the last two past 16 bits),
//   and_ and sqrt for floats.
// Included once per vector target (Highway's per-target include pattern).
#if defined(PLINKET_RASTER_COMPOSITE_FORMULAS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef PLINKET_RASTER_COMPOSITE_FORMULAS_INL_H_
#undef PLINKET_RASTER_COMPOSITE_FORMULAS_INL_H_
#else
#define PLINKET_RASTER_COMPOSITE_FORMULAS_INL_H_
#endif

#include <hwy/highway.h>

#include <utility>

#include "engine/raster/composite_operator.h"

// Between this line and HWY_AFTER_NAMESPACE, functions are compiled with the instruction set of
// the current target. The templates also sit in HWY_NAMESPACE, so that each target gets its own
// copies under its own names.
HWY_BEFORE_NAMESPACE();
namespace plinket::raster {
namespace HWY_NAMESPACE {

using Op = CompositeOperator;

// One lane group of a block: channels 0, 1, 2 and alpha.
template <class V>
struct Quad {
  // Index 3 is alpha. Colours are premultiplied, so the formulas below count on c[0..2] ≤ c[3].
  V c[4];
};

// One colour channel at 8-bit precision. A product of two 8-bit values is at most 65025 and fits
// an unsigned 16-bit lane, but a sum of two products may not, so each product is divided by itself
// and truncated by itself. For src_over with sc 100, sa 128 and dc 200: 200·127 = 25400, which
// gives 99, and the result is 199.
template <class K, Op op>
typename K::V int_color(typename K::V sc, typename K::V sa, typename K::V dc, typename K::V da) {
  using V = typename K::V;
  const V full = K::set(255);
  if constexpr (op == Op::src) return sc;
  else if constexpr (op == Op::dst) return dc;
  else if constexpr (op == Op::src_over) return sc + K::d(dc * (full - sa));
  else if constexpr (op == Op::dst_over) return dc + K::d(sc * (full - da));
  else if constexpr (op == Op::src_in) return K::d(sc * da);
  else if constexpr (op == Op::dst_in) return K::d(dc * sa);
  else if constexpr (op == Op::src_out) return K::d(sc * (full - da));
  else if constexpr (op == Op::dst_out) return K::d(dc * (full - sa));
  else if constexpr (op == Op::src_atop) return K::d(sc * da) + K::d(dc * (full - sa));
  else if constexpr (op == Op::dst_atop) return K::d(dc * sa) + K::d(sc * (full - da));
  else if constexpr (op == Op::xor_) return K::d(sc * (full - da)) + K::d(dc * (full - sa));
  else if constexpr (op == Op::plus) return K::min(sc + dc, full);
  else if constexpr (op == Op::multiply) return K::d(dc * (full - sa)) + K::d(sc * (full - da)) + K::d(sc * dc);
  else if constexpr (op == Op::screen) return (sc + dc) - K::d(sc * dc);
  else if constexpr (op == Op::darken || op == Op::lighten) {
    // Multiplying each colour by the other side's alpha brings both to the scale sa·da, where they
    // can be compared.
    const V a = K::d(sc * da), b = K::d(dc * sa);
    const V m = op == Op::darken ? K::min(a, b) : K::max(a, b);
    return K::d(dc * (full - sa)) + K::d(sc * (full - da)) + m;
  } else if constexpr (op == Op::difference) {
    const V m = K::min(K::d(sc * da), K::d(dc * sa));
    // m is at most sc and at most dc, so the unsigned subtraction cannot wrap.
    return (sc + dc) - (m + m);
  } else if constexpr (op == Op::exclusion) {
    const V twice = K::d(sc * dc);
    // The sum is not shortened to sc + dc, because each part truncates alone: sc 100 with da 200
    // gives 21 + 78 = 99. With dc ≤ da and sc ≤ sa, the second and third terms are each at least
    // `twice`, so the subtraction does not wrap.
    return K::d(sc * (full - da)) + K::d(sc * da) + K::d(dc * sa) + K::d(dc * (full - sa)) - (twice + twice);
  } else if constexpr (op == Op::overlay || op == Op::hard_light) {
    const V multiply = K::d(dc * (full - sa)) + K::d(sc * (full - da)) + K::d_twice_mul(sc, dc);
    // Both branches are computed in every lane. Where sc and dc are 0 under opaque alphas, this
    // one wraps below zero, but take_multiply then holds and the value is dropped.
    const V screen = K::d_plus255_mul(da, sc) + K::d_plus255_mul(sa, dc) - K::d(da * sa) - K::d_twice_mul(sc, dc);
    // Overlay decides by the destination, hard_light by the source. A tie takes multiply, and that
    // shows in the result: sc 100, sa 200, dc 64 and da 128 give 112 there and 114 from screen.
    const auto take_multiply = op == Op::overlay ? K::le(dc + dc, da) : K::le(sc + sc, sa);
    return K::select(take_multiply, multiply, screen);
  } else {
    // Reached by clear and by the seven float-only operators.
    return K::set(0);
  }
}

// Alpha counterpart of int_color. The float-only operators must be caught before the final else,
// or they would return black with a non-zero alpha instead of zeros. That last formula subtracts a
// truncated product, so it rounds up: sa 200 and da 128 give 328 - 100 = 228. An opaque
// destination stays at exactly 255.
template <class K, Op op>
typename K::V int_alpha(typename K::V sa, typename K::V da) {
  using V = typename K::V;
  const V full = K::set(255);
  if constexpr (op == Op::src) return sa;
  else if constexpr (op == Op::dst) return da;
  else if constexpr (op == Op::src_in || op == Op::dst_in) return K::d(sa * da);
  else if constexpr (op == Op::src_out) return K::d(sa * (full - da));
  else if constexpr (op == Op::dst_out) return K::d(da * (full - sa));
  else if constexpr (op == Op::src_atop) return da;
  else if constexpr (op == Op::dst_atop) return sa;
  else if constexpr (op == Op::xor_) return K::d(da * (full - sa)) + K::d(sa * (full - da));
  else if constexpr (op == Op::plus) return K::min(sa + da, full);
  else if constexpr (op == Op::clear || composite_operator_needs_float(op)) return K::set(0);
  else return da + sa - K::d(da * sa);  // src_over, dst_over and the blend modes
}

template <class K, Op op>
Quad<typename K::V> int_pixel(const Quad<typename K::V>& d, const Quad<typename K::V>& s) {
  Quad<typename K::V> r;
  // int_color takes the source first, while the pixel functions take the destination first. All
  // arguments share one type, so a swap would still compile.
  for (int ch = 0; ch < 3; ch++) r.c[ch] = int_color<K, op>(s.c[ch], s.c[3], d.c[ch], d.c[3]);
  r.c[3] = int_alpha<K, op>(s.c[3], d.c[3]);
  return r;
}

template <class K>
typename K::V lum1(const typename K::V* c) {
  // Red and green are added first. Float addition is not associative, so another grouping can
  // change the last bit.
  return (c[0] * K::set(0.3f) + c[1] * K::set(0.59f)) + c[2] * K::set(0.11f);
}

template <class K>
typename K::V lum2(const typename K::V* c) {
  // Same weights and the same inner sum as lum1, with the outer operands swapped. It measures the
  // working triples, lum1 the input pixels.
  return c[2] * K::set(0.11f) + (c[0] * K::set(0.3f) + c[1] * K::set(0.59f));
}

template <class K>
typename K::V max3(const typename K::V* c) {
  return K::max(K::max(c[0], c[1]), c[2]);
}

template <class K>
typename K::V min3(const typename K::V* c) {
  return K::min(K::min(c[0], c[1]), c[2]);
}

// Stretches x in place so that its smallest channel becomes 0 and its largest s: {0.2, 0.4, 0.6}
// with s 0.3 becomes {0, 0.15, 0.3}, up to rounding.
template <class K>
void set_sat(typename K::V* x, typename K::V s) {
  using V = typename K::V;
  // Both extremes are taken before the loop, which overwrites x.
  const V mn = min3<K>(x), mx = max3<K>(x);
  const V range = mx - mn;
  // A grey triple has no range. The division below still runs for it as 0 ÷ 0, and the select
  // replaces the NaN with 0.
  const auto flat = K::eq(range, K::set(0.0f));
  for (int i = 0; i < 3; i++) x[i] = K::select(flat, K::set(0.0f), (s * (x[i] - mn)) / range);
}

// Builds a triple t with the wanted hue and saturation, shifts it to the luminosity `target`,
// clips it to 0..da·sa and adds the parts where only one layer covers. All of it works at the
// scale da·sa: a destination colour already holds da and is multiplied by sa, a source colour by
// da.
template <class K, Op op>
Quad<typename K::V> float_non_separable(const Quad<typename K::V>& d, const Quad<typename K::V>& s) {
  using V = typename K::V;
  const V sa = s.c[3], da = d.c[3];
  const V one = K::set(1.0f), zero = K::set(0.0f);
  V t[3];
  V target;
  if constexpr (op == Op::hue) {
    // The factor sa cancels inside set_sat, which divides by the range of t; only the saturation
    // passed to it sets the scale.
    for (int i = 0; i < 3; i++) t[i] = s.c[i] * sa;
    set_sat<K>(t, (max3<K>(d.c) - min3<K>(d.c)) * sa);
    target = lum1<K>(d.c) * sa;
  } else if constexpr (op == Op::saturation) {
    for (int i = 0; i < 3; i++) t[i] = d.c[i] * sa;
    set_sat<K>(t, da * (max3<K>(s.c) - min3<K>(s.c)));
    target = lum1<K>(d.c) * sa;
  } else if constexpr (op == Op::color) {
    for (int i = 0; i < 3; i++) t[i] = s.c[i] * da;
    target = sa * lum1<K>(d.c);
  } else {
    for (int i = 0; i < 3; i++) t[i] = d.c[i] * sa;
    target = da * lum1<K>(s.c);
  }
  // Adding one delta to all three channels moves the luminosity and keeps their differences. The
  // weights add up to 1, so the sum lands on target, up to rounding.
  const V delta = target - lum2<K>(t);
  V c[3];
  for (int i = 0; i < 3; i++) c[i] = t[i] + delta;
  const V n = min3<K>(c), x = max3<K>(c), l = lum2<K>(c);
  // The largest value a channel may have at this scale, standing for full intensity.
  const V a = da * sa;
  Quad<V> r;
  for (int i = 0; i < 3; i++) {
    // Pulls the channels towards l until the largest equals a: with l 0.5, x 1.25 and a 1, the top
    // channel becomes 0.5 + 0.75·0.5 ÷ 0.75 = 1. The guard replaces the division by zero when x
    // equals l.
    const V over = K::select(K::eq(x - l, zero), zero, l + ((c[i] - l) * (a - l)) / (x - l));
    // The same pull from below: the smallest channel becomes l - l = 0.
    const V under = K::select(K::eq(l - n, zero), zero, l + (l * (c[i] - l)) / (l - n));
    const V clipped = K::select(K::lt(a, x), over, K::select(K::lt(n, zero), under, c[i]));
    r.c[i] = ((one - da) * s.c[i] + d.c[i] * (one - sa)) + clipped;
  }
  r.c[3] = (da + sa) - da * sa;
  return r;
}

// One colour channel in floats, with nothing truncated. The grouping of the sums is part of the
// result, since regrouping can change low bits.
template <class K, Op op>
typename K::V float_color(typename K::V sc, typename K::V sa, typename K::V dc, typename K::V da) {
  using V = typename K::V;
  const V one = K::set(1.0f), zero = K::set(0.0f);
  if constexpr (op == Op::src) return sc;
  else if constexpr (op == Op::dst) return dc;
  else if constexpr (op == Op::src_over) return sc + dc * (one - sa);
  else if constexpr (op == Op::dst_over) return dc + sc * (one - da);
  else if constexpr (op == Op::src_in) return sc * da;
  else if constexpr (op == Op::dst_in) return dc * sa;
  else if constexpr (op == Op::src_out) return sc * (one - da);
  else if constexpr (op == Op::dst_out) return dc * (one - sa);
  else if constexpr (op == Op::src_atop) return sc * da + dc * (one - sa);
  else if constexpr (op == Op::dst_atop) return dc * sa + sc * (one - da);
  else if constexpr (op == Op::xor_) return sc * (one - da) + dc * (one - sa);
  else if constexpr (op == Op::plus) return K::min(sc + dc, one);
  else if constexpr (op == Op::multiply) return (sc * (one - da) + sc * dc) + dc * (one - sa);
  else if constexpr (op == Op::screen) return (sc + dc) - sc * dc;
  else if constexpr (op == Op::darken || op == Op::lighten) {
    const V m = op == Op::darken ? K::min(sc * da, dc * sa) : K::max(sc * da, dc * sa);
    return (sc * (one - da) + m) + dc * (one - sa);
  } else if constexpr (op == Op::difference) {
    const V m = K::min(sc * da, dc * sa);
    return (sc + dc) - (m + m);
  } else if constexpr (op == Op::exclusion) {
    return dc * (one - sa) + (sc * (one - da) + ((sc * da + dc * sa) - dc * (sc + sc)));
  } else if constexpr (op == Op::overlay || op == Op::hard_light) {
    const V multiply = ((one - da) * sc + dc * (sc + sc)) + dc * (one - sa);
    if constexpr (op == Op::overlay) {
      // Equal in algebra to the hard_light form below, but subtracted in another order, so merging
      // the two could change low bits.
      const V screen = ((sc * (da + one) + dc * (sa + one)) - (dc + dc) * sc) - da * sa;
      return K::select(K::le(dc + dc, da), multiply, screen);
    } else {
      const V screen = ((sc * (da + one) + dc * (sa + one)) - da * sa) - dc * (sc + sc);
      return K::select(K::le(sc + sc, sa), multiply, screen);
    }
  } else if constexpr (op == Op::color_dodge) {
    // True where the channel is as large as its alpha, that is at full intensity; the alpha itself
    // need not be 1.
    const auto opaque_source = K::eq(sc, sa);
    // With da 0, dc ÷ da is NaN, and K::min then answers one. The product with da·sa is therefore
    // 0 and the source comes through unchanged.
    const V quotient = K::min(((dc / da) * sa) / (sa - sc), one);
    const V t = K::select(opaque_source, da * sa, (da * sa) * quotient);
    const V general = dc * (one - sa) + ((one - da) * sc + t);
    // Black stays black under a full-intensity source. With da 0.5 and sa 0.75 this gives 0.375,
    // where `general` would give 0.75.
    return K::select(K::and_(opaque_source, K::eq(dc, zero)), (one - da) * sc, general);
  } else if constexpr (op == Op::color_burn) {
    // Stands in for sc = 0, where the quotient below divides by zero. A full-intensity destination
    // keeps its light, any other burns to black inside the overlap.
    const V on_black = K::select(K::eq(dc, da), da * sa + dc * (one - sa), dc * (one - sa));
    // As in color_dodge, K::min turns the NaN of an empty destination into one.
    const V b = K::min(((one - dc / da) * sa) / sc, one);
    const V general = dc * (one - sa) + ((one - da) * sc + (da * sa) * (one - b));
    return K::select(K::eq(sc, zero), on_black, general);
  } else if constexpr (op == Op::soft_light) {
    const V cb = dc / da;
    const V twice = sc + sc;
    const V p = da * (twice - sa);
    const V dark = dc * (one - sa) + ((one - da) * sc + dc * (sa + (one - cb) * (twice - sa)));
    const V q = cb * K::set(4.0f);
    // Equals 16cb³ - 12cb² + 3cb. At cb 0.25 it is 1.75 - 0.75·2 = 0.25, the same as sqrt(cb) -
    // cb, so the two light curves meet at the switch.
    const V k = cb * K::set(7.0f) + (cb - one) * (q * (q + one));
    const V light_low = dc * (one - sa) + ((one - da) * sc + (dc * sa + p * k));
    const V light_high = dc + ((sc + (K::sqrt(cb) - cb) * p) - da * sc);
    // Tests cb ≤ 1/4 without using the quotient.
    const V light = K::select(K::le(dc * K::set(4.0f), da), light_low, light_high);
    const V blended = K::select(K::le(twice, sa), dark, light);
    // With da 0, cb is NaN and spoils all three curves, so this select has to come last.
    return K::select(K::eq(da, zero), sc, blended);
  } else {
    // Only clear gets here; float_pixel sends hue and above elsewhere.
    return zero;
  }
}

template <class K, Op op>
Quad<typename K::V> float_pixel(const Quad<typename K::V>& d, const Quad<typename K::V>& s) {
  using V = typename K::V;
  // Relies on the four non-separable modes being the last enum values. An operator added after
  // them would run the luminosity branch.
  if constexpr (op >= Op::hue) {
    return float_non_separable<K, op>(d, s);
  } else {
    Quad<V> r;
    for (int ch = 0; ch < 3; ch++) r.c[ch] = float_color<K, op>(s.c[ch], s.c[3], d.c[ch], d.c[3]);
    const V sa = s.c[3], da = d.c[3], one = K::set(1.0f);
    if constexpr (op == Op::clear) r.c[3] = K::set(0.0f);
    else if constexpr (op == Op::src || op == Op::dst_atop) r.c[3] = sa;
    else if constexpr (op == Op::dst || op == Op::src_atop) r.c[3] = da;
    else if constexpr (op == Op::src_in || op == Op::dst_in) r.c[3] = da * sa;
    else if constexpr (op == Op::src_out) r.c[3] = sa * (one - da);
    else if constexpr (op == Op::dst_out) r.c[3] = da * (one - sa);
    else if constexpr (op == Op::xor_) r.c[3] = (da + sa) - da * (sa + sa);
    else if constexpr (op == Op::plus) r.c[3] = K::min(sa + da, one);
    else r.c[3] = (da + sa) - da * sa;
    return r;
  }
}

// Runs `pixel` over a block in groups of K::kLanes lanes.
template <class K, class Block, class Pixel>
Block apply_block(const Block& dst, const Block& src, Pixel pixel) {
  using V = typename K::V;
  Block out;
  // K::kLanes must divide the block's lane count. The vector kits use aligned loads and stores, so
  // blocks must be aligned and i may only advance by whole vectors.
  for (int i = 0; i < kLanes; i += K::kLanes) {
    Quad<V> d, s;
    for (int ch = 0; ch < 4; ch++) {
      d.c[ch] = K::load(&dst.c[ch][i]);
      s.c[ch] = K::load(&src.c[ch][i]);
    }
    const Quad<V> r = pixel(d, s);
    for (int ch = 0; ch < 4; ch++) K::store(r.c[ch], &out.c[ch][i]);
  }
  return out;
}

template <class K, int op>
IntBlock int_block(const IntBlock& dst, const IntBlock& src) {
  // The operator becomes a template argument here, so the lane loop holds no branch on it.
  return apply_block<K>(dst, src, int_pixel<K, Op(op)>);
}

template <class K, int op>
FloatBlock float_block(const FloatBlock& dst, const FloatBlock& src) {
  return apply_block<K>(dst, src, float_pixel<K, Op(op)>);
}

// The operator is dispatched once per block (or pixel), through a table;
// 28 to 31 answer zeros.
template <class Value, size_t n>
Value run_table(Value (*const (&table)[n])(const Value&, const Value&), const Value& dst, const Value& src,
                CompositeOperator op) {
  // Only the low five bits count: 35 acts as 3, src_over.
  const size_t index = uint8_t(op) & 0x1f;
  if (index >= n) return Value{};
  return table[index](dst, src);
}

template <class K, int... ops>
IntBlock run_int(const IntBlock& dst, const IntBlock& src, CompositeOperator op,
                 std::integer_sequence<int, ops...>) {
  // Entry i is the kernel of operator i, so the sequence must be 0, 1, 2 and so on, in step with
  // the enum values.
  static constexpr IntBlock (*const table[])(const IntBlock&, const IntBlock&) = {int_block<K, ops>...};
  return run_table(table, dst, src, op);
}

template <class K, int... ops>
FloatBlock run_float(const FloatBlock& dst, const FloatBlock& src, CompositeOperator op,
                     std::integer_sequence<int, ops...>) {
  static constexpr FloatBlock (*const table[])(const FloatBlock&, const FloatBlock&) = {float_block<K, ops>...};
  return run_table(table, dst, src, op);
}

template <class K, int... ops>
Quad<typename K::V> run_int_pixel(const Quad<typename K::V>& dst, const Quad<typename K::V>& src,
                                  CompositeOperator op, std::integer_sequence<int, ops...>) {
  using Q = Quad<typename K::V>;
  // The float-only operators have entries too, and int_pixel yields zeros for them.
  static constexpr Q (*const table[])(const Q&, const Q&) = {int_pixel<K, Op(ops)>...};
  return run_table(table, dst, src, op);
}

using OperatorIndexes = std::make_integer_sequence<int, kCompositeOperatorCount>;

}  // namespace HWY_NAMESPACE
}  // namespace plinket::raster
HWY_AFTER_NAMESPACE();

#endif
