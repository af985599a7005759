// The pieces every inspector window is built from: the help marker beside
// a label, the property row of a label and its value, and the tables of a
// cursor and of a style. Drawn with Dear ImGui inside an inspector frame;
// the colour fields and checkboxes show values only and drop edits.
#pragma once

#include <optional>
#include <string_view>

#include "engine/terminal/page/style.h"
#include "engine/terminal/terminal_colors.h"

namespace plinket::terminal {
struct ScreenCursor;
}

namespace plinket::inspector {

// What the cursor table shows: the live cursor of a screen, or the copy an
// event recorded (whose hyperlink text the event keeps itself, since the
// terminal may have freed the link since).
struct CursorView {
  uint16_t x = 0;
  uint16_t y = 0;
  terminal::Style style;
  std::optional<std::string_view> hyperlink_uri;
  bool pending_wrap = false;
  bool protected_ = false;  // `protected_` stands for `protected`
};

CursorView widgets_cursor_view(const terminal::ScreenCursor& cursor);

// "(?)" in the disabled colour; hovering it shows `help`.
void widgets_help_marker(const char* help);

// A new row with `label` and its help marker in the first column, leaving
// the cursor in the last of `columns` for the caller's value.
void widgets_property_row(const char* label, const char* help, int columns = 2);

// A new row with only `label` in the first column, leaving the cursor in
// the second for the caller's value.
void widgets_label_row(const char* label);

void widgets_cursor_table(const CursorView& cursor);

// Palette colours show their colour only when a palette is given.
void widgets_style_table(const terminal::Style& style, const terminal::Palette* palette);

}  // namespace plinket::inspector
