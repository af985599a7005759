/*
 * Looks pointer shapes up by name and names by shape, using tables built at compile time. One flat
 * list holds the shapes' own names, expanded from the header's row macro, and the aliases. It is
 * regrouped by name length, so a lookup compares only against names as long as the one asked for.
 * The static_asserts tie the tables to the hand-written counts and length limits, so a changed
 * list that no longer fits them stops the build.
 */
#include "engine/terminal/osc/mouse_shape.h"

#include <array>

namespace plinket::terminal {

namespace {

struct ShapeName {
  std::string_view name;
  MouseShape shape = MouseShape::default_;
};

using S = MouseShape;

// Every name OSC 22 accepts: each shape's own name, then the X aliases.
constexpr ShapeName kNames[] = {
#define PLINKET_MOUSE_SHAPE_NAME(name, text) {text, S::name},
    PLINKET_MOUSE_SHAPES(PLINKET_MOUSE_SHAPE_NAME)
#undef PLINKET_MOUSE_SHAPE_NAME
    {"left_ptr", S::default_},
    {"question_arrow", S::help},
    {"hand", S::pointer},
    {"left_ptr_watch", S::progress},
    {"watch", S::wait},
    {"cross", S::crosshair},
    {"xterm", S::text},
    {"dnd-link", S::alias},
    {"dnd-copy", S::copy},
    {"dnd-move", S::move},
    {"dnd-no-drop", S::no_drop},
    {"crossed_circle", S::not_allowed},
    {"hand1", S::grab},
    {"fleur", S::all_scroll},
    {"top_side", S::n_resize},
    {"right_side", S::e_resize},
    {"bottom_side", S::s_resize},
    {"left_side", S::w_resize},
    {"top_right_corner", S::ne_resize},
    {"top_left_corner", S::nw_resize},
    {"bottom_right_corner", S::se_resize},
    {"bottom_left_corner", S::sw_resize},
};
constexpr size_t kNameCount = std::size(kNames);
static_assert(kNameCount == 56);

// The shortest names, such as "help", have 4 characters and the longest, "bottom_right_corner",
// has 19.
constexpr size_t kMinNameLen = 4;
constexpr size_t kMaxNameLen = 19;

// The names ordered by length; the names of length n are
// names[start[n]] up to names[start[n + 1]].
struct NamesByLength {
  std::array<ShapeName, kNameCount> names{};
  std::array<uint8_t, kMaxNameLen + 2> start{};
};

// Makes one pass over the list per length, so names of equal length keep their list order. Lengths
// 0 to 3 match nothing, so start[4] is 0; eight names have 4 characters, so start[5] is 8.
constexpr NamesByLength group_by_length() {
  NamesByLength out;
  size_t at = 0;
  for (size_t len = 0; len <= kMaxNameLen; ++len) {
    out.start[len] = static_cast<uint8_t>(at);
    for (const ShapeName& entry : kNames) {
      if (entry.name.size() == len) out.names[at++] = entry;
    }
  }
  out.start[kMaxNameLen + 1] = static_cast<uint8_t>(at);
  return out;
}

constexpr NamesByLength kByLength = group_by_length();
static_assert(kByLength.start[kMaxNameLen + 1] == kNameCount, "a name longer than the limit");
static_assert(kByLength.start[kMinNameLen] == 0, "a name shorter than the limit");

constexpr std::string_view kShapeNames[] = {
#define PLINKET_MOUSE_SHAPE_TEXT(name, text) text,
    PLINKET_MOUSE_SHAPES(PLINKET_MOUSE_SHAPE_TEXT)
#undef PLINKET_MOUSE_SHAPE_TEXT
};
static_assert(std::size(kShapeNames) == kMouseShapeCount);

}  // namespace

std::string_view mouse_shape_name(MouseShape shape) {
  return kShapeNames[static_cast<size_t>(shape)];
}

// The length check also keeps both `start` reads inside the array: for 19, start[len + 1] is its
// last element.
std::optional<MouseShape> mouse_shape_from_name(std::string_view name) {
  size_t len = name.size();
  if (len < kMinNameLen || len > kMaxNameLen) return std::nullopt;
  for (size_t i = kByLength.start[len]; i < kByLength.start[len + 1]; ++i) {
    if (kByLength.names[i].name == name) return kByLength.names[i].shape;
  }
  return std::nullopt;
}

}  // namespace plinket::terminal
