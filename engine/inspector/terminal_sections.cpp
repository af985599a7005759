/*
 * Draws groups of terminal state as ImGui tables and builds them afresh from the terminal on each
 * call. terminal_section_draw is the switchboard: it passes the terminal to one drawing function,
 * which opens a table, fills it row by row and closes it. The widgets work on local copies, so a
 * checkbox or colour field that looks editable changes nothing in the terminal. The scroll region
 * is the exception: its edited copy is checked and then stored. The palette button reports through
 * a flag that belongs to the caller.
 */
#include "engine/inspector/terminal_sections.h"

#include <imgui.h>

#include <algorithm>
#include <string_view>

#include "engine/inspector/widgets.h"
#include "engine/terminal/osc/mouse_shape.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/terminal.h"

namespace plinket::inspector {

namespace {

using terminal::Terminal;

struct ModeRow {
  terminal::Mode mode;
  const char* name;
};

// `column_132` is shown by its real name.
constexpr ModeRow kModeRows[] = {
#define PLINKET_INSPECTOR_MODE_ROW(name, number, ansi, on) \
  {terminal::Mode::name, std::string_view(#name) == "column_132" ? "132_column" : #name},
    PLINKET_MODES(PLINKET_INSPECTOR_MODE_ROW)
#undef PLINKET_INSPECTOR_MODE_ROW
};

// Indexed by the raw value of the mouse_event flag, so the order of the names has to follow its
// numbering; kMouseFormats depends on mouse_format in the same way.
constexpr const char* kMouseEvents[] = {"none", "x10", "normal", "button", "any"};
constexpr const char* kMouseFormats[] = {"x10", "utf8", "sgr", "urxvt", "sgr_pixels"};

// N is taken from the array itself, so the range check follows the table when a name is added.
// With the five event names, 4 gives "any" and 5 gives "?".
template <size_t N>
const char* name_at(const char* const (&names)[N], uint32_t value) {
  return value < N ? names[value] : "?";
}

void misc(const Terminal& terminal) {
  if (!ImGui::BeginTable("table_misc", 2)) return;
  widgets_property_row("Working Directory", "The current working directory reported by the shell.");
  std::string_view pwd(reinterpret_cast<const char*>(terminal.pwd.data), terminal.pwd.length);
  // One trailing NUL is dropped if the stored length counts it: the five bytes "/tmp\0" become the
  // four of "/tmp", and a lone NUL counts as no directory.
  if (!pwd.empty() && pwd.back() == '\0') pwd.remove_suffix(1);
  if (!pwd.empty()) {
    ImGui::Text("%.*s", int(pwd.size()), pwd.data());
  } else {
    ImGui::TextDisabled("(none)");
  }
  widgets_property_row("Focused", "Whether the terminal itself is currently focused.");
  bool focused = terminal.flags.focused != 0;
  // Checkbox needs a bool it can write to. A click flips only this copy, which is read again from
  // the flags on the next draw.
  ImGui::Checkbox("##focused", &focused);
  widgets_property_row("Previous Char", "The previously printed character, used only for the REP sequence.");
  if (terminal.previous_char) {
    ImGui::Text("U+%04X", *terminal.previous_char);
  } else {
    ImGui::TextDisabled("(none)");
  }
  ImGui::EndTable();
}

bool edge_field(const char* label, const char* id, uint16_t& value) {
  ImGui::TextUnformatted(label);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(ImGui::CalcTextSize("00000").x);
  const bool changed = ImGui::InputScalar(id, ImGuiDataType_U16, &value);
  // Leaves the cursor on the same line for the next field; the caller ends the line after the last
  // one.
  ImGui::SameLine();
  return changed;
}

void layout(Terminal& terminal) {
  if (!ImGui::BeginTable("table_layout", 2)) return;
  // Halves would leave the four edge fields too little room at the
  // window's default width; the labels need only their own.
  ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("##value", ImGuiTableColumnFlags_WidthStretch);
  widgets_property_row("Grid", "The size of the terminal grid in columns and rows.");
  ImGui::Text("%dc x %dr", int(terminal.cols), int(terminal.rows));
  widgets_property_row("Pixels", "The size of the terminal grid in pixels.");
  ImGui::Text("%dw x %dh", int(terminal.width_px), int(terminal.height_px));
  widgets_property_row("Scroll Region", "The scrolling region boundaries (top, bottom, left, right).");
  terminal::ScrollRegion region = terminal.scroll_region;
  ImGui::AlignTextToFramePadding();
  bool changed = edge_field("T:", "##scroll_top", region.top);
  // Using |= rather than || keeps each field drawn: a short circuit would skip the remaining ones
  // on the frame in which an earlier one changed.
  changed |= edge_field("B:", "##scroll_bottom", region.bottom);
  changed |= edge_field("L:", "##scroll_left", region.left);
  changed |= edge_field("R:", "##scroll_right", region.right);
  ImGui::NewLine();
  // A refused region needs no handling here, since the next draw starts again from the region the
  // terminal still holds.
  if (changed) (void)terminal_section_apply_scroll_region(terminal, region);
  ImGui::EndTable();
}

void mouse(const Terminal& terminal) {
  if (!ImGui::BeginTable("table_mouse", 2)) return;
  widgets_property_row("Event Mode", "The mouse event reporting mode set by the application.");
  ImGui::TextUnformatted(name_at(kMouseEvents, terminal.flags.mouse_event));
  widgets_property_row("Format", "The mouse event encoding format.");
  ImGui::TextUnformatted(name_at(kMouseFormats, terminal.flags.mouse_format));
  widgets_property_row("Shape", "The current mouse cursor shape set by the application.");
  const std::string_view shape = terminal::mouse_shape_name(terminal.mouse_shape);
  ImGui::Text("%.*s", int(shape.size()), shape.data());
  widgets_property_row("Shift Capture", "XTSHIFTESCAPE state for capturing shift in mouse protocol.");
  if (terminal.flags.mouse_shift_capture == 0) {
    ImGui::TextDisabled("(unset)");
  } else {
    ImGui::TextUnformatted(terminal.flags.mouse_shift_capture == 2 ? "true" : "false");
  }
  ImGui::EndTable();
}

void color_editor(const char* id, config::Rgb rgb) {
  float values[3] = {float(rgb.r) / 255.0f, float(rgb.g) / 255.0f, float(rgb.b) / 255.0f};
  // Wide enough for each field to read "R:255" whole: a fixed-fit column
  // gives the editor no width of its own, and its fields clip their values.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float field = ImGui::CalcTextSize("M:000").x + 2 * style.FramePadding.x + 1;
  ImGui::SetNextItemWidth(3 * field + 3 * style.ItemInnerSpacing.x + ImGui::GetFrameHeight());
  ImGui::ColorEdit3(id, values);
}

// Shows the override above the default, with labels to tell them apart; without an override one
// unlabelled column is enough. The table name also scopes the widget ids, which lets each colour
// reuse "##override" and "##default".
void dynamic_color(const char* name, const terminal::DynamicColor& color) {
  const int columns = color.override_ ? 2 : 1;
  if (!ImGui::BeginTable(name, columns, ImGuiTableFlags_SizingFixedFit)) return;
  if (columns == 2) {
    ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("##value", ImGuiTableColumnFlags_WidthStretch);
    widgets_property_row("override:", "Overridden color set by escape sequences.");
    color_editor("##override", *color.override_);
  }
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  if (color.default_) {
    // Column 1 exists only when there is an override. Otherwise the editor goes straight into
    // column 0.
    if (columns == 2) {
      ImGui::TextUnformatted("default:");
      ImGui::SameLine();
      widgets_help_marker("Default color from configuration.");
      ImGui::TableSetColumnIndex(1);
    }
    color_editor("##default", *color.default_);
  } else {
    ImGui::TextDisabled("(unset)");
  }
  ImGui::EndTable();
}

void color(const Terminal& terminal, bool& palette_open) {
  ImGui::TextWrapped(
      "Color state for the terminal. Note these colors only apply to the palette and unstyled colors. Many modern "
      "terminal applications use direct RGB colors which are not reflected here.");
  ImGui::Separator();
  if (!ImGui::BeginTable("table_color", 2)) return;
  // The labels take only their own width, leaving the rest to the editors.
  ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("##value", ImGuiTableColumnFlags_WidthStretch);
  widgets_property_row("Background", "Unstyled cell background color.");
  dynamic_color("bg_color", terminal.colors.background);
  widgets_property_row("Foreground", "Unstyled cell foreground color.");
  dynamic_color("fg_color", terminal.colors.foreground);
  widgets_property_row("Cursor", "Cursor coloring set by escape sequences.");
  dynamic_color("cursor_color", terminal.colors.cursor);
  widgets_property_row("Palette", "The 256-color palette.");
  if (ImGui::Button("View")) palette_open = true;
  ImGui::EndTable();
}

// Edges are inclusive indexes, so the last one is size - 1: 100 in a grid of 80 columns becomes
// 79. A size of 0 is handled apart because 0 - 1 would turn into 65535 and let any value through.
uint16_t clamp_edge(uint16_t value, uint16_t size) { return std::min<uint16_t>(value, size == 0 ? 0 : size - 1); }

}  // namespace

// Clamping comes before the comparison because it can make two edges meet: with 24 rows, top 30
// and bottom 40 both become 23 and the region is refused. An empty grid clamps to 0 and is refused
// too. The four edges are stored together or not at all.
bool terminal_section_apply_scroll_region(Terminal& terminal, terminal::ScrollRegion edited) {
  edited.top = clamp_edge(edited.top, terminal.rows);
  edited.bottom = clamp_edge(edited.bottom, terminal.rows);
  edited.left = clamp_edge(edited.left, terminal.cols);
  edited.right = clamp_edge(edited.right, terminal.cols);
  if (edited.top >= edited.bottom || edited.left >= edited.right) return false;
  terminal.scroll_region = edited;
  return true;
}

void inspector_modes_table(const Terminal& terminal) {
  if (!ImGui::BeginTable("table_modes", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
  ImGui::TableSetupColumn("", ImGuiTableColumnFlags_NoResize);
  ImGui::TableSetupColumn("Number");
  ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableHeadersRow();
  for (const ModeRow& row : kModeRows) {
    // The checkboxes share one label, so the mode value is pushed to give each row its own id.
    ImGui::PushID(int(row.mode));
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    bool set = terminal::modes_get(terminal.modes, row.mode);
    ImGui::Checkbox("##checkbox", &set);
    ImGui::TableSetColumnIndex(1);
    ImGui::Text("%s%d", terminal::mode_is_ansi(row.mode) ? "" : "?", int(terminal::mode_number(row.mode)));
    ImGui::TableSetColumnIndex(2);
    ImGui::TextUnformatted(row.name);
    ImGui::PopID();
  }
  ImGui::EndTable();
}

void terminal_section_draw(Section section, Terminal& terminal, bool& palette_open) {
  switch (section) {
    case Section::misc:
      return misc(terminal);
    case Section::layout:
      return layout(terminal);
    case Section::mouse:
      return mouse(terminal);
    case Section::color:
      return color(terminal, palette_open);
    case Section::modes:
      return inspector_modes_table(terminal);
  }
}

}  // namespace plinket::inspector
