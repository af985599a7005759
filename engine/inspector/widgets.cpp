/*
 * Draws the shared pieces of the inspector windows with Dear ImGui calls that must run inside an
 * open window. A table function opens a two-column table, and each row helper writes the label and
 * leaves the cursor in the value column, so the next item drawn becomes the value. Every ID,
 * table, tooltip and wrap position that is opened has to be closed again in the same function, or
 * by the caller for begin_property_table.
 */
#include "engine/inspector/widgets.h"

#include <imgui.h>

#include <array>

#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::inspector {

namespace {

// One style flag with its label, its help text and the test that decides whether its row is drawn.
struct FlagRow {
  const char* name;
  const char* help;
  bool (*is_set)(const terminal::StyleFlags& flags);
};

// The order here is the order of the rows. The lambdas capture nothing, so they convert to plain
// function pointers and the table can be constexpr.
constexpr std::array<FlagRow, 7> kFlagRows = {{
    {"bold", "Text will be rendered with bold weight.", [](const terminal::StyleFlags& f) { return f.bold != 0; }},
    {"italic", "Text will be rendered in italic style.", [](const terminal::StyleFlags& f) { return f.italic != 0; }},
    {"faint", "Text will be rendered with reduced intensity.",
     [](const terminal::StyleFlags& f) { return f.faint != 0; }},
    {"blink", "Text will blink.", [](const terminal::StyleFlags& f) { return f.blink != 0; }},
    {"inverse", "Foreground and background colors are swapped.",
     [](const terminal::StyleFlags& f) { return f.inverse != 0; }},
    {"invisible", "Text will be invisible (hidden).", [](const terminal::StyleFlags& f) { return f.invisible != 0; }},
    {"strikethrough", "Text will have a line through it.",
     [](const terminal::StyleFlags& f) { return f.strikethrough != 0; }},
}};

// ImGui takes channels from 0 to 1, so a byte of 51 becomes 0.2 and 255 becomes 1. Edits land in
// the local array and vanish. The label is hidden but still forms the widget's ID, which is the
// same for each field.
void color_field(config::Rgb rgb) {
  float values[3] = {float(rgb.r) / 255.0f, float(rgb.g) / 255.0f, float(rgb.b) / 255.0f};
  ImGui::ColorEdit3("color_fg", values,
                    ImGuiColorEditFlags_DisplayHex | ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoPicker);
}

void color_value(const char* scope, terminal::StyleColor color, const terminal::Palette* palette) {
  // Foreground, background and underline all draw a field with that same ID in one table; the
  // scope keeps them apart.
  ImGui::PushID(scope);
  switch (color.tag) {
    case terminal::ColorTag::none:
      ImGui::TextUnformatted("default");
      break;
    case terminal::ColorTag::palette:
      // For a palette colour the red byte holds the palette index, not a channel.
      ImGui::Text("Palette %d", int(color.red));
      if (palette != nullptr) {
        ImGui::SameLine();
        color_field((*palette)[color.red]);
      }
      break;
    case terminal::ColorTag::rgb:
      color_field(config::Rgb{color.red, color.green, color.blue});
      break;
  }
  // Each case leaves by break rather than return, so the ID pushed above is always popped.
  ImGui::PopID();
}

// Shows the value; a click on the box changes only this copy.
void display_checkbox(const char* id, bool value) { ImGui::Checkbox(id, &value); }

// A two-column table of property rows whose labels, with their help
// markers, take their own width: an even split clips them in a narrow
// screen window.
bool begin_property_table(const char* id) {
  // When ImGui declines the table, for instance because it is clipped, nothing was opened, and the
  // caller must not call EndTable.
  if (!ImGui::BeginTable(id, 2)) return false;
  ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("##value", ImGuiTableColumnFlags_WidthStretch);
  return true;
}

}  // namespace

CursorView widgets_cursor_view(const terminal::ScreenCursor& cursor) {
  CursorView view{.x = cursor.x,
                  .y = cursor.y,
                  .style = cursor.style,
                  .hyperlink_uri = std::nullopt,
                  .pending_wrap = cursor.pending_wrap,
                  .protected_ = cursor.protected_};
  // The view borrows the link's text and must not outlive it. In a recorded cursor this pointer is
  // null, so the text stays unset here and has to come from the event's own copy.
  if (cursor.hyperlink != nullptr) view.hyperlink_uri = cursor.hyperlink->uri;
  return view;
}

void widgets_help_marker(const char* help) {
  ImGui::TextDisabled("(?)");
  // Tests the item drawn last, so nothing may be drawn between the marker and this check.
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  // Wraps at 35 times the font size, so 455 pixels with a 13-pixel font; scaling with the font
  // keeps the line length steady.
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
  ImGui::TextUnformatted(help);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

// Needs an open table with at least `columns` columns. With 4 columns the value goes to index 3,
// and 1 and 2 stay empty.
void widgets_property_row(const char* label, const char* help, int columns) {
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  ImGui::TextUnformatted(label);
  ImGui::SameLine();
  widgets_help_marker(help);
  ImGui::TableSetColumnIndex(columns - 1);
}

void widgets_label_row(const char* label) {
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  ImGui::TextUnformatted(label);
  ImGui::TableSetColumnIndex(1);
}

void widgets_cursor_table(const CursorView& cursor) {
  if (!begin_property_table("table_cursor")) return;
  widgets_property_row("Position (x, y)", "The current cursor position in the terminal grid (0-indexed).");
  ImGui::Text("(%d, %d)", int(cursor.x), int(cursor.y));
  widgets_property_row("Hyperlink", "The active OSC8 hyperlink for newly printed characters.");
  if (cursor.hyperlink_uri) {
    // The precision bounds the read, as the view need not end in a NUL, and passing the link as an
    // argument keeps any percent sign in it from being read as a format.
    ImGui::Text("%.*s", int(cursor.hyperlink_uri->size()), cursor.hyperlink_uri->data());
  } else {
    ImGui::TextDisabled("(none)");
  }
  widgets_property_row("Pending Wrap",
                       "The 'last column flag' (LCF). If set, the next character will force a soft-wrap to the "
                       "next line.");
  // The "##" prefix gives the box an ID without a visible label, since the row already names it.
  display_checkbox("##pending_wrap", cursor.pending_wrap);
  widgets_property_row("Protected",
                       "If enabled, new characters will have the protected attribute set, preventing erasure by "
                       "certain sequences.");
  display_checkbox("##protected", cursor.protected_);
  ImGui::EndTable();
}

// The three colours always get a row, reading "default" when unset, whereas flags get one only
// when set. `palette` may be null.
void widgets_style_table(const terminal::Style& style, const terminal::Palette* palette) {
  if (begin_property_table("style")) {
    widgets_property_row("Foreground", "The foreground (text) color");
    color_value("fg", style.fg_color, palette);
    widgets_property_row("Background", "The background (cell) color");
    color_value("bg", style.bg_color, palette);
    widgets_property_row("Underline", "The underline color, if underlines are enabled.");
    color_value("underline", style.underline_color, palette);
    for (const FlagRow& row : kFlagRows) {
      if (!row.is_set(style.flags)) continue;
      widgets_property_row(row.name, row.help);
      ImGui::TextUnformatted("true");
    }
    ImGui::EndTable();
  }
  // Stands outside the table's condition, so the note appears even when the table was not opened.
  ImGui::TextDisabled("(Any styles not shown are not currently set)");
}

}  // namespace plinket::inspector
