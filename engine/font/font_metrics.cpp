/*
 * Turns a face's fractional measures into whole-pixel cell metrics and applies the configured
 * modifiers to them. The calculation first fills in missing measures, then rounds the cell height
 * and baseline, derives the decorations from those, and last runs the modifiers in enum order.
 * Arithmetic is done in double and goes through one saturating conversion on its way to an integer
 * field. A changed cell height also moves the baseline, the decoration positions and possibly the
 * cursor, so it has to come before the modifiers of those fields.
 */
#include "engine/font/font_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plinket::font {

namespace {

// Absent, zero, negative and NaN measures all fail this test, and the caller then estimates.
bool valid(const std::optional<double>& value) { return value && *value > 0; }

// f64 to an integer type, saturating at the type's bounds; NaN is 0. A cast
// of an out-of-range f64 would be undefined.
template <typename T>
T saturate(double value) {
  // Written as a negated comparison so that NaN, for which every ordering is false, enters this
  // branch too.
  if (!(value > static_cast<double>(std::numeric_limits<T>::min()))) {
    return value == value ? std::numeric_limits<T>::min() : T{0};
  }
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

template <typename T>
T rounded(double value) {
  return saturate<T>(std::round(value));
}

// Negative multipliers count as 0, and so does NaN.
double multiplier_of(const config::MetricModifier& modifier) {
  return modifier.multiplier > 0 ? modifier.multiplier : 0.0;
}

// Works in double, so a negative amount on an unsigned field cannot wrap: 17 with -100 gives -83,
// which saturates to 0. A percentage is rounded to the nearest pixel.
template <typename T>
T modified(T value, const config::MetricModifier& modifier) {
  if (modifier.kind == config::MetricModifierKind::absolute) {
    return saturate<T>(static_cast<double>(value) + modifier.absolute);
  }
  return rounded<T>(static_cast<double>(value) * multiplier_of(modifier));
}

template <typename T>
T moved(T value, double by) {
  return saturate<T>(static_cast<double>(value) + by);
}

// Icon heights stay fractional, so nothing is rounded here and only the lower bound of 0 applies.
double icon_modified(double value, const config::MetricModifier& modifier) {
  if (modifier.kind == config::MetricModifierKind::absolute) return std::max(0.0, value + modifier.absolute);
  return value * multiplier_of(modifier);
}

// The height changed from `old_height`: half of the change goes below the
// baseline and half above the positions, the odd pixel by where face y sits.
void recentre(FontMetrics& m, uint32_t old_height) {
  // From 20 to 23 pixels `d` is 1.5, so `high` is 2 and `low` is 1. The two add up to the whole
  // change, and for an even change they are equal.
  double d = (static_cast<double>(m.cell_height) - old_height) / 2;
  double high = std::ceil(d), low = std::floor(d);
  // Must be read before `face_y` is moved below. True when the baseline was rounded up past the
  // centred place, in which case it gets the smaller share to even that out.
  bool baseline_low = m.face_y > (old_height - m.face_height) / 2;
  double baseline_by = baseline_low ? low : high;
  double positions_by = baseline_low ? high : low;
  m.cell_baseline = moved(m.cell_baseline, baseline_by);
  m.face_y += baseline_by;
  m.underline_position = moved(m.underline_position, positions_by);
  m.strikethrough_position = moved(m.strikethrough_position, positions_by);
  // A shorter cell would otherwise lift the overline into the row above;
  // only the user's own overline adjustment may put it there.
  m.overline_position = std::max(std::min(m.overline_position, 0), moved(m.overline_position, positions_by));
}

}  // namespace

void font_metrics_apply(FontMetrics& m, Metric metric, const config::MetricModifier& modifier) {
  switch (metric) {
    case Metric::cell_width:
      m.cell_width = std::max(1u, modified(m.cell_width, modifier));
      return;
    case Metric::cell_height: {
      // Kept because both the recentring and the cursor test below compare against the height
      // before the change.
      uint32_t old_height = m.cell_height;
      m.cell_height = std::max(1u, modified(m.cell_height, modifier));
      if (m.cell_height != old_height) recentre(m, old_height);
      // A cursor of the old height would reach into the rows beside a
      // shorter cell, or stop short in a taller one.
      if (m.cursor_height == old_height) m.cursor_height = m.cell_height;
      return;
    }
    case Metric::cell_baseline: m.cell_baseline = modified(m.cell_baseline, modifier); return;
    case Metric::underline_position: m.underline_position = modified(m.underline_position, modifier); return;
    // Unlike the cell's sides, a thickness has no floor of 1 here, so a modifier can take it to 0.
    case Metric::underline_thickness: m.underline_thickness = modified(m.underline_thickness, modifier); return;
    case Metric::strikethrough_position:
      m.strikethrough_position = modified(m.strikethrough_position, modifier);
      return;
    case Metric::strikethrough_thickness:
      m.strikethrough_thickness = modified(m.strikethrough_thickness, modifier);
      return;
    case Metric::overline_position: m.overline_position = modified(m.overline_position, modifier); return;
    case Metric::overline_thickness: m.overline_thickness = modified(m.overline_thickness, modifier); return;
    case Metric::box_thickness: m.box_thickness = modified(m.box_thickness, modifier); return;
    case Metric::cursor_thickness: m.cursor_thickness = modified(m.cursor_thickness, modifier); return;
    case Metric::cursor_height: m.cursor_height = modified(m.cursor_height, modifier); return;
    case Metric::icon_height:
      m.icon_height = icon_modified(m.icon_height, modifier);
      m.icon_height_single = icon_modified(m.icon_height_single, modifier);
      return;
  }
}

FontMetrics font_metrics_calc(const FaceMetrics& face, const MetricModifierSet& modifiers) {
  double cap_height = valid(face.cap_height) ? *face.cap_height : 0.75 * face.ascent;
  double x_height = valid(face.ex_height) ? *face.ex_height : 0.75 * cap_height;
  double underline_thickness = valid(face.underline_thickness) ? *face.underline_thickness : 0.15 * x_height;
  double strikethrough_thickness =
      valid(face.strikethrough_thickness) ? *face.strikethrough_thickness : underline_thickness;
  // A position may properly be zero or negative, so only an absent one is replaced; `valid` would
  // discard real values.
  double underline_position = face.underline_position.value_or(-underline_thickness);
  double strikethrough_position =
      face.strikethrough_position.value_or((x_height + strikethrough_thickness) / 2);

  // Descent is negative below the baseline, so subtracting it adds to the height.
  double h = face.ascent - face.descent + face.line_gap;
  double cell_height = std::round(h);
  // The natural baseline above the bottom of the line, with half the line gap below the text.
  // Ascent 16, descent -4 and gap 2 give a height of 22 and a baseline of 5.
  double b = face.line_gap / 2 - face.descent;
  // Shifts by half of what rounding did to the height, so that the text stays centred, then
  // rounds. Ascent 15 and descent -4.2 give h 19.2 and cell height 19, so 4.2 + 0.1 rounds to 4.
  double baseline = std::round(b - (cell_height - h) / 2);
  double top_to_baseline = cell_height - baseline;

  FontMetrics m;
  m.cell_width = std::max(1u, rounded<uint32_t>(face.cell_width));
  m.cell_height = std::max(1u, saturate<uint32_t>(cell_height));
  m.cell_baseline = saturate<uint32_t>(baseline);
  // The face measures positions upwards from the baseline, the cell downwards from its top, hence
  // the subtraction.
  m.underline_position = rounded<uint32_t>(top_to_baseline - underline_position);
  m.strikethrough_position = rounded<uint32_t>(top_to_baseline - strikethrough_position);
  // Rounded up, and never below 1, so that a thin line stays visible.
  m.underline_thickness = std::max(1u, saturate<uint32_t>(std::ceil(underline_thickness)));
  m.strikethrough_thickness = std::max(1u, saturate<uint32_t>(std::ceil(strikethrough_thickness)));
  m.overline_position = 0;
  m.overline_thickness = m.underline_thickness;
  m.box_thickness = m.underline_thickness;
  m.cursor_thickness = 1;
  m.cursor_height = m.cell_height;
  m.icon_height = h;
  m.icon_height_single = (h + 2 * cap_height) / 3;
  m.face_width = face.cell_width;
  m.face_height = h;
  m.face_y = baseline - b;

  // The slot index is the enum value, so the array and `Metric` must keep the same order. Cell
  // height comes early, which lets later position modifiers act on the recentred values.
  for (size_t i = 0; i < kMetricCount; ++i) {
    if (modifiers[i]) font_metrics_apply(m, static_cast<Metric>(i), *modifiers[i]);
  }
  return m;
}

}  // namespace plinket::font
