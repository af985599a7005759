/*
 * Draws the inspector's view of one grid cell, chosen by a coordinate space and an x/y pair that
 * CellInspectorState keeps between frames. Each cell_window call clamps the stored point, draws
 * the controls that edit it, resolves it to a pin and hands the pinned page to cell_info. That
 * prints a property table, then the style, hyperlink and grapheme sections the cell's own fields
 * call for. Style and hyperlink ids are looked up in the page the cell came from, so page and cell
 * must travel together. The page copy lives for one call, and nothing drawn here may keep a
 * reference into it.
 */
#include "engine/inspector/cell_window.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "engine/inspector/widgets.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/snapshot/snapshot_page.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

namespace {

using terminal::PointTag;

// This table and the two below are indexed by the numeric value of an enum, without a bounds
// check, so their order must match it. This one is also read the other way: controls turns the
// index back into a PointTag.
constexpr std::array<const char*, 4> kSpaces = {"active", "viewport", "screen", "history"};
constexpr std::array<const char*, 4> kContents = {"codepoint", "codepoint_grapheme", "bg_color_palette",
                                                  "bg_color_rgb"};
constexpr std::array<const char*, 4> kWidths = {"narrow", "wide", "spacer_tail", "spacer_head"};

// The last cell of a space, as a point in that same space, so x and y are the largest valid values
// and not counts: a space 80 columns wide gives x = 79. Empty when the space has no last cell or
// the pin has no point in it.
std::optional<terminal::Point> bottom_right(const terminal::PageList& pages, PointTag tag) {
  std::optional<terminal::Pin> pin = terminal::page_list_get_bottom_right(pages, tag);
  if (!pin) return std::nullopt;
  return terminal::page_list_point_from_pin(pages, tag, *pin);
}

// Edits `state` in place. `limit` belongs to the space that was selected before this call; when
// the combo changes the space, the new one's limit is first applied by cell_window_clamp in the
// next frame.
void controls(CellInspectorState& state, const std::optional<terminal::Point>& limit) {
  ImGui::BeginDisabled(!limit);
  ImGui::SetNextItemWidth(ImGui::CalcTextSize("XXXXXXXXXXXX").x);
  if (ImGui::BeginCombo("##grid_region", kSpaces[size_t(state.space)], ImGuiComboFlags_HeightSmall)) {
    for (size_t i = 0; i < kSpaces.size(); ++i) {
      // Read before Selectable can change the space, so the default focus stays on the entry that
      // was selected when this row was drawn.
      const bool current = size_t(state.space) == i;
      if (ImGui::Selectable(kSpaces[i], current)) state.space = PointTag(i);
      if (current) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("x:");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(ImGui::CalcTextSize("00000").x);
  // InputScalar writes through an untyped pointer, so the data type named here must match the
  // field: 16 bits for x, 32 for y.
  ImGui::InputScalar("##grid_x", ImGuiDataType_U16, &state.x);
  ImGui::SameLine();
  ImGui::TextUnformatted("y:");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(ImGui::CalcTextSize("00000").x);
  ImGui::InputScalar("##grid_y", ImGuiDataType_U32, &state.y);
  ImGui::SameLine();
  widgets_help_marker("Choose the coordinate space and X/Y position (0-indexed).");
  ImGui::EndDisabled();
  // Applied in the frame of the edit: with a limit of x = 79, a typed 200 becomes 79 before the
  // cell is looked up. The fields are unsigned, so only the upper end needs a check.
  if (limit) {
    state.x = std::min(state.x, limit->x);
    state.y = std::min(state.y, limit->y);
  }
}

void row_flags(const terminal::Row& row) {
  struct Flag {
    bool set;
    const char* name;
    ImVec4 color;
  };
  const Flag flags[] = {
      {row.wrap != 0, "wrap", ImVec4(0.4f, 0.8f, 1.0f, 1.0f)},
      {row.wrap_continuation != 0, "cont", ImVec4(0.4f, 0.8f, 1.0f, 1.0f)},
      {row.grapheme != 0, "grapheme", ImVec4(0.9f, 0.7f, 0.3f, 1.0f)},
      {row.styled != 0, "styled", ImVec4(0.7f, 0.9f, 0.5f, 1.0f)},
      {row.hyperlink != 0, "link", ImVec4(0.8f, 0.6f, 1.0f, 1.0f)},
  };
  bool any = false;
  for (const Flag& flag : flags) {
    if (!flag.set) continue;
    // Called before the second and later names only; before the first it would pull that name up
    // beside whatever was drawn last.
    if (any) ImGui::SameLine();
    ImGui::TextColored(flag.color, "%s", flag.name);
    any = true;
  }
  if (!any) ImGui::TextDisabled("(none)");
}

void codepoint_entries(std::span<const uint32_t> codepoints);
void grapheme_section(const terminal::Page& page, const terminal::Cell& cell);
void hyperlink_section(const terminal::Page& page, const terminal::Cell& cell);

// `pin` locates the cell inside its page, while `state` holds the position the user chose. The two
// differ once a space spans pages: y = 100 in the region may be row 12 of its page.
void cell_info(const terminal::Page& page, const terminal::Pin& pin, const CellInspectorState& state) {
  const terminal::Row& row = terminal::page_row(page, pin.y);
  const terminal::Cell& cell = terminal::page_cell(page, pin.y, pin.x);
  const ImGuiTableFlags flags =
      ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit;
  // A false result means the table is not drawn and EndTable must not be called. Returning here
  // also leaves out the sections below the table.
  if (!ImGui::BeginTable("cell_info", 3, flags)) return;
  widgets_property_row("Grid Position", "The cell's X/Y coordinates in the selected region.", 3);
  ImGui::Text("(%d, %d)", int(state.x), int(state.y));
  widgets_property_row("Page Location", "Row and column indices within the backing page.", 3);
  ImGui::Text("row=%d col=%d", int(pin.y), int(pin.x));
  widgets_property_row("Content", "Content tag describing how the cell data is stored.", 3);
  ImGui::TextUnformatted(kContents[size_t(cell.content_tag)]);
  widgets_property_row("Codepoint", "Primary Unicode codepoint for the cell.", 3);
  // has_codepoint() comes first because a cell tagged with a background colour holds no codepoint
  // to read. A stored 0 counts as empty too.
  if (!cell.has_codepoint() || cell.codepoint() == 0) {
    ImGui::TextDisabled("(empty)");
  } else {
    // Pads to four digits but does not cut longer values: 0x41 gives U+0041, 0x1F600 gives
    // U+1F600.
    ImGui::Text("U+%04X", cell.codepoint());
  }
  if (cell.content_tag == terminal::ContentTag::codepoint_grapheme) {
    widgets_property_row("Grapheme",
                         "Extra codepoints that combine with the primary codepoint to form the grapheme cluster.", 3);
    auto extra = terminal::page_grapheme_lookup(page, cell);
    if (ImGui::BeginListBox("##cell_grapheme")) {
      // The tag promises extra codepoints, but the lookup can still find none; that is shown as
      // missing and not as an empty list.
      if (extra) {
        codepoint_entries(*extra);
      } else {
        ImGui::Selectable("(missing)");
      }
      ImGui::EndListBox();
    }
  }
  widgets_property_row("Width Property", "Character width property (narrow, wide, spacer, etc.).", 3);
  ImGui::TextUnformatted(kWidths[size_t(cell.wide)]);
  widgets_property_row("Row Flags", "Flags set on the row containing this cell.", 3);
  row_flags(row);
  widgets_property_row("Style ID", "Internal style reference ID for this cell.", 3);
  ImGui::Text("%d", int(cell.style_id));
  widgets_property_row("Style", "Resolved style for the cell (colors, attributes, etc.).", 3);
  // Id 0 stands for the default style and is not looked up in the page. Other styles are drawn
  // after EndTable, as a table of their own.
  if (cell.style_id == 0) {
    ImGui::TextDisabled("(default)");
  } else {
    ImGui::TextUnformatted("(see below)");
  }
  if (cell.hyperlink != 0) {
    widgets_property_row("Hyperlink", "OSC8 hyperlink ID associated with this cell.", 3);
    // Shows id=0 when the lookup finds nothing; hyperlink_section then spells out that the link
    // data is missing.
    ImGui::Text("id=%d", int(terminal::page_lookup_hyperlink(page, cell).value_or(0)));
  }
  ImGui::EndTable();
  if (cell.style_id != 0) {
    dcimgui::separator_text("Style");
    // No palette is passed here, unlike in selected_details of the event windows, which hands over
    // the surface's current one.
    widgets_style_table(terminal::page_style(page, uint16_t(cell.style_id)), nullptr);
  }
  if (cell.hyperlink != 0) hyperlink_section(page, cell);
  if (cell.content_tag == terminal::ContentTag::codepoint_grapheme) grapheme_section(page, cell);
}

// Adds one list entry per codepoint, so it must be called between BeginListBox and EndListBox, as
// both callers do.
void codepoint_entries(std::span<const uint32_t> codepoints) {
  for (uint32_t codepoint : codepoints) {
    char text[96];
    // The longest result, U+FFFFFFFF, takes 11 bytes with its NUL, so the text is not cut. A
    // negative return is a formatting error.
    if (std::snprintf(text, sizeof text, "U+%X", codepoint) < 0) std::snprintf(text, sizeof text, "U+?");
    ImGui::Selectable(text);
  }
}

void grapheme_section(const terminal::Page& page, const terminal::Cell& cell) {
  dcimgui::separator_text("Grapheme");
  if (!ImGui::BeginTable("cell_grapheme", 2)) return;
  auto extra = terminal::page_grapheme_lookup(page, cell);
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  if (!extra) {
    ImGui::TextUnformatted("Status");
    ImGui::TableSetColumnIndex(1);
    ImGui::TextUnformatted("(missing grapheme data)");
  } else {
    ImGui::TextUnformatted("Extra Codepoints");
    ImGui::TableSetColumnIndex(1);
    // An empty span is a successful lookup without extra codepoints, and so reads differently from
    // the missing data above.
    if (extra->empty()) {
      ImGui::TextUnformatted("(none)");
    } else if (ImGui::BeginListBox("##grapheme_list")) {
      codepoint_entries(*extra);
      ImGui::EndListBox();
    }
  }
  ImGui::EndTable();
}

void hyperlink_section(const terminal::Page& page, const terminal::Cell& cell) {
  dcimgui::separator_text("Hyperlink");
  if (!ImGui::BeginTable("cell_hyperlink", 2)) return;
  // The cell's hyperlink flag and the page's link lookup are separate, so a flagged cell may yield
  // no id. That path has to close the table itself before it returns.
  std::optional<uint16_t> id = terminal::page_lookup_hyperlink(page, cell);
  if (!id) {
    widgets_label_row("Status");
    ImGui::TextUnformatted("(missing link data)");
    ImGui::EndTable();
    return;
  }
  // The entry's strings are resolved against the page's block, so entry and block must come from
  // the same page.
  const terminal::HyperlinkEntry& entry = terminal::page_hyperlink_entry(page, *id);
  const uint8_t* block = terminal::page_block(page);
  widgets_label_row("ID");
  if (entry.kind == terminal::HyperlinkKind::implicit_id) {
    ImGui::Text("implicit %d", int(uint32_t(entry.id)));
  } else if (std::string_view explicit_id = terminal::hyperlink_entry_explicit_id(entry, block); !explicit_id.empty()) {
    // The view carries its length and need not end in a NUL, hence the explicit precision.
    ImGui::Text("%.*s", int(explicit_id.size()), explicit_id.data());
  } else {
    ImGui::TextUnformatted("(empty)");
  }
  widgets_label_row("URI");
  if (std::string_view uri = terminal::hyperlink_entry_uri(entry, block); !uri.empty()) {
    ImGui::Text("%.*s", int(uri.size()), uri.data());
  } else {
    ImGui::TextUnformatted("(empty)");
  }
  widgets_label_row("Ref Count");
  ImGui::Text("%d", int(terminal::page_hyperlink_refs(page, *id)));
  ImGui::EndTable();
}

}  // namespace

// Overwrites the stored point, so a larger position is not remembered: y = 500, clamped to 23 in a
// small space, is still 23 after switching back.
bool cell_window_clamp(const terminal::PageList& pages, CellInspectorState& state) {
  std::optional<terminal::Point> limit = bottom_right(pages, state.space);
  if (!limit) {
    state.x = 0;
    state.y = 0;
    return false;
  }
  state.x = std::min(state.x, limit->x);
  state.y = std::min(state.y, limit->y);
  return true;
}

void cell_window(const terminal::Screen& screen, CellInspectorState& state) {
  ImGui::TextWrapped(
      "Inspect a cell by choosing a coordinate space and entering the X/Y position. The inspector resolves the "
      "point into the page list and displays the cell contents.");
  dcimgui::separator_text("Cell Inspector");
  const terminal::PageList& pages = screen.pages;
  // Runs before the controls so that they show a valid point even if the space shrank since the
  // last frame. The result can be ignored: `limit`, taken next, is empty in the same case.
  cell_window_clamp(pages, state);
  const std::optional<terminal::Point> limit = bottom_right(pages, state.space);
  controls(state, limit);
  if (!limit) {
    ImGui::TextDisabled("(region has no rows)");
    return;
  }
  ImGui::TextDisabled("Range: x 0..%d, y 0..%d", int(limit->x), int(limit->y));
  // The controls may have switched the space after `limit` was taken, so the point can lie outside
  // the new one for a frame. The lookup then gives no pin.
  std::optional<terminal::Pin> pin = terminal::page_list_pin(pages, terminal::Point{state.x, state.y, state.space});
  if (!pin) {
    ImGui::TextDisabled("(cell out of range)");
    return;
  }
  // A compressed page is read from a copy, so that the inspector leaves it
  // compressed.
  Result<terminal::ClonedPage> readable = terminal::clone_page_from_compressed(*pin->node, pages.allocator);
  if (!readable) {
    ImGui::TextDisabled("(unable to copy compressed page)");
    return;
  }
  // The pin's row and column are applied to the readable page, and every style, grapheme and link
  // lookup goes to that page too.
  cell_info(readable->page, *pin, state);
  // Frees what the successful clone holds, so it must follow the last use of the page. The returns
  // above come before there is anything to free.
  terminal::cloned_page_free(*readable);
}

}  // namespace plinket::inspector
