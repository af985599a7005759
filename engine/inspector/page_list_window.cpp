/*
 * Draws the inspector's view of a terminal's page list: totals, compression figures, a scrollbar
 * that can be dragged, tracked pins and the contents of each page. The sections read the list
 * afresh in each UI frame and keep no state of their own. Dragging the scrollbar is the one action
 * here that changes the list, by scrolling its viewport. Raw page memory may be discarded while a
 * page is compressed, so code that looks at rows first checks for compression or works on a
 * readable copy. The figures are computed by functions outside the anonymous namespace, apart from
 * the drawing.
 */
#include "engine/inspector/page_list_window.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/format_to.h"
#include "engine/inspector/widgets.h"
#include "engine/terminal/containers/bitmap_allocator.h"
#include "engine/terminal/containers/offset_hash_map.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/page/tracked_pins.h"
#include "engine/terminal/snapshot/snapshot_page.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

namespace {

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * 1024;

// A standard page occupies a whole pool block even when its own memory is shorter, so the block
// size is what counts. A non-standard page is counted at its exact size.
uint64_t backing_size(const terminal::PageNode& node) {
  return node.non_standard ? node.page.memory.size() : terminal::kStandardBlockBytes;
}

void summary(const terminal::PageList& pages) {
  const ImGuiTableFlags flags =
      ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit;
  // Dear ImGui wants EndTable only after a BeginTable that returned true, so a clipped table
  // returns here without it.
  if (!ImGui::BeginTable("pagelist_summary", 3, flags)) return;
  widgets_property_row("Active Grid", "Active viewport size in columns x rows.", 3);
  ImGui::Text("%dc x %dr", int(pages.cols), int(pages.rows));
  size_t count = 0;
  // The count comes from walking the list, so its cost grows with the scrollback.
  for (const terminal::PageNode* node = pages.first; node != nullptr; node = node->next) ++count;
  widgets_property_row("Pages", "Total number of pages in the linked list.", 3);
  ImGui::Text("%zu", count);
  widgets_property_row("Total Rows", "Total rows represented by scrollback + active area.", 3);
  ImGui::Text("%zu", size_t(pages.total_rows));
  widgets_property_row("Scrollback Limit",
                       "Maximum uncompressed logical page memory before the oldest\nhistory is evicted. Minimum page "
                       "allocation sizes can make\ncurrent usage temporarily exceed this value.",
                       3);
  char size[64];
  // The larger of the two limits applies: with max_bytes of 1 MiB and min_max_bytes of 2 MiB the
  // row shows 2.00 MiB.
  const std::string_view limit = format_byte_size(std::max(pages.max_bytes, pages.min_max_bytes), size);
  ImGui::Text("%.*s", int(limit.size()), limit.data());
  widgets_property_row("Viewport", "Current viewport anchoring mode.", 3);
  ImGui::TextUnformatted(viewport_kind_name(pages.viewport_kind));
  ImGui::EndTable();
}

void size_text(uint64_t bytes) {
  char out[64];
  const std::string_view text = format_byte_size(bytes, out);
  ImGui::Text("%.*s", int(text.size()), text.data());
}

void compression(const terminal::PageList& pages) {
  // Gathered in one walk of the list, so that all rows of the table describe the same moment.
  const PageCompressionFigures f = page_compression_figures(pages);
  const ImGuiTableFlags flags =
      ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit;
  if (!ImGui::BeginTable("pagelist_compression", 3, flags)) return;
  widgets_property_row("Platform Support",
                       "Whether this target can discard physical page memory while retaining its virtual address "
                       "range. The scrollback-compression setting may still disable automatic compression on a "
                       "supported platform.",
                       3);
  ImGui::TextUnformatted("supported");
  widgets_property_row("Page States",
                       "Compressed pages retain an encoded allocation while their raw mapping is decommitted. "
                       "Resident pages still have physical raw backing. Active, visible, and recently changed pages "
                       "are expected to be resident.",
                       3);
  ImGui::Text("%llu compressed, %llu resident", (unsigned long long)f.compressed, (unsigned long long)f.resident);
  widgets_property_row("Uncompressed Size",
                       "Total size of all raw page mappings. This is the approximate page backing memory required if "
                       "no pages were compressed and is also the virtual address space retained across compression.",
                       3);
  size_text(f.raw_total);
  widgets_property_row("Compressed Storage",
                       "Encoded allocation size compared with the original raw size of only the compressed pages. "
                       "The percentage is the compression ratio, so smaller is better. Raw physical pages have been "
                       "discarded.",
                       3);
  // With no compressed page there is no ratio to show.
  if (f.compressed == 0) {
    ImGui::TextUnformatted("none");
  } else {
    char encoded[64];
    char raw[64];
    // Both texts are arguments of one call, so each needs its own buffer. Passing data() to %s
    // works because format_byte_size ends the text with a zero byte.
    ImGui::Text("%s encoded / %s raw (%.1f%%)", format_byte_size(f.encoded, encoded).data(),
                format_byte_size(f.raw_compressed, raw).data(),
                double(f.encoded) * 100.0 / double(std::max<uint64_t>(f.raw_compressed, 1)));
  }
  widgets_property_row("Estimated Resident",
                       "Physical page backing estimated to remain after compression: resident raw allocations, "
                       "including unused pool tails, plus encoded storage. Node and allocator metadata and unrelated "
                       "terminal memory are excluded.",
                       3);
  // The raw backing still held plus the encoded copies that replaced the discarded memory.
  size_text(f.resident_backing + f.encoded);
  widgets_property_row("Estimated Savings",
                       "Physical page backing avoided across the complete PageList. This is decommitted raw memory "
                       "minus replacement encoded storage and is not a measurement of total process RSS.",
                       3);
  // The sizes are unsigned, so encoded data larger than its raw pages would wrap to a huge number;
  // it counts as no saving instead.
  const uint64_t savings = f.raw_compressed > f.encoded ? f.raw_compressed - f.encoded : 0;
  char saved[64];
  // The share is taken of all raw memory, not just the compressed part: 300 KiB saved out of 1200
  // KiB raw gives 25.0%. An empty total gives 0 and avoids the division.
  ImGui::Text("%s (%.1f%% of raw page memory)", format_byte_size(savings, saved).data(),
              f.raw_total == 0 ? 0.0 : double(savings) * 100.0 / double(f.raw_total));
  ImGui::EndTable();
}

// Shows a pin as screen coordinates, counted from the oldest row. A missing pin and a pin with no
// screen position both show as n/a.
void corner(const terminal::PageList& pages, std::optional<terminal::Pin> pin) {
  std::optional<terminal::Point> point;
  if (pin) point = terminal::page_list_point_from_pin(pages, terminal::PointTag::screen, *pin);
  if (point) {
    ImGui::Text("(%d, %d)", int(point->x), int(point->y));
  } else {
    ImGui::TextDisabled("(n/a)");
  }
}

void regions(const terminal::PageList& pages) {
  struct Region {
    const char* name;
    terminal::PointTag tag;
    const char* help;
  };
  constexpr Region kRegions[] = {
      {"active", terminal::PointTag::active,
       "The active area where a running program can jump the cursor and make changes. This is the 'editable' part "
       "of the screen. Bottom-right includes the full height of the screen, including rows that may not be written "
       "yet."},
      {"viewport", terminal::PointTag::viewport,
       "The visible viewport. If the user has scrolled, top-left changes. Bottom-right is the last written row from "
       "the top-left."},
      {"screen", terminal::PointTag::screen,
       "Top-left is the furthest back in scrollback history. Bottom-right is the last written row. Unlike 'active', "
       "this only contains written rows."},
      {"history", terminal::PointTag::history,
       "Same top-left as 'screen' but bottom-right is the line just before the top of 'active'. Contains only the "
       "scrollback history."},
  };
  if (!ImGui::BeginTable("pagelist_regions", 4)) return;
  ImGui::TableSetupColumn("Region");
  ImGui::TableSetupColumn("");
  ImGui::TableSetupColumn("Top-Left");
  ImGui::TableSetupColumn("Bottom-Right");
  ImGui::TableHeadersRow();
  for (const Region& region : kRegions) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(region.name);
    ImGui::TableSetColumnIndex(1);
    widgets_help_marker(region.help);
    ImGui::TableSetColumnIndex(2);
    corner(pages, terminal::page_list_get_top_left(pages, region.tag));
    ImGui::TableSetColumnIndex(3);
    std::optional<terminal::Pin> bottom = terminal::page_list_get_bottom_right(pages, region.tag);
    // History has no last row when nothing has scrolled off yet. That is a normal condition, so it
    // reads as empty and not as n/a.
    if (region.tag == terminal::PointTag::history && !bottom) {
      ImGui::TextDisabled("(empty)");
    } else {
      corner(pages, bottom);
    }
  }
  ImGui::EndTable();
}

// Draws the bar by hand and turns mouse drags into viewport scrolling, then lists the same figures
// as numbers.
void scrollbar(terminal::PageList& pages) {
  dcimgui::separator_text("Scrollbar");
  const ScrollbarFigures bar = page_list_scrollbar(pages);
  // A total of 0 would divide by zero below, so no bar is drawn; the table of figures still is.
  if (bar.total != 0) {
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = ImGui::GetFrameHeight();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Rows are scaled to pixels: with 1000 rows on a bar 400 pixels wide, offset 250 starts the
    // thumb at pixel 100.
    const float start = float(double(bar.offset) / double(bar.total)) * width;
    // In a long scrollback the thumb would shrink to nothing: 5 of 1000 rows on 400 pixels is 2
    // pixels, raised to 4 to stay visible.
    const float thumb = std::max(float(double(bar.length) / double(bar.total)) * width, 4.0f);
    draw->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + height), ImGui::GetColorU32(ImGuiCol_ScrollbarBg));
    draw->AddRectFilled(ImVec2(origin.x + start, origin.y), ImVec2(origin.x + start + thumb, origin.y + height),
                        ImGui::GetColorU32(ImGuiCol_ScrollbarGrab));
    // The rectangles are only paint. This button covers the same area, receives the mouse and
    // moves the layout cursor past the bar. Its width is kept above zero because Dear ImGui
    // asserts on an empty size.
    ImGui::InvisibleButton("scrollbar_drag", ImVec2(std::max(width, 1.0f), height));
    int64_t rows = 0;
    if (ImGui::IsItemActive()) {
      const float drag = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left).x;
      if (drag != 0) {
        rows = scrollbar_drag_rows(drag, width, bar.total);
        // The drag delta is measured from the press. Resetting it after use makes the next frame
        // see just the new movement; without it the same distance would be scrolled again every
        // frame.
        ImGui::ResetMouseDragDelta(ImGuiMouseButton_Left);
      }
    }
    if (dcimgui::item_hovered_short_delay()) {
      ImGui::SetTooltip("offset=%d len=%d total=%d", int(bar.offset), int(bar.length), int(bar.total));
    }
    // Scrolls after the bar and its tooltip are done. The figures in bar were read earlier, so the
    // table below shows the old position until the next frame.
    if (rows != 0) {
      terminal::page_list_scroll(pages, terminal::PageListScroll{.kind = terminal::ScrollKind::delta_rows,
                                                                 .row = 0, .delta = rows, .pin = {}});
    }
  }
  if (ImGui::BeginTable("scrollbar_info", 3)) {
    widgets_property_row("Total", "Total number of scrollable rows including scrollback and active area.", 3);
    ImGui::Text("%d", int(bar.total));
    widgets_property_row("Offset", "Current scroll position as row offset from the top of scrollback.", 3);
    ImGui::Text("%d", int(bar.offset));
    widgets_property_row("Length", "Number of rows visible in the viewport.", 3);
    ImGui::Text("%d", int(bar.length));
    ImGui::EndTable();
  }
  dcimgui::separator_text("Regions");
  regions(pages);
}

// The page's own flag covers all of its rows. The row is read only when y lies inside the page, as
// a pin may point past the last row.
bool pin_dirty(const terminal::Pin& pin) {
  const terminal::Page& page = pin.node->page;
  return page.dirty || (pin.y < page.size.rows && terminal::page_row(page, pin.y).dirty != 0);
}

void tracked_pins(const terminal::PageList& pages) {
  const ImGuiTableFlags flags =
      ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit;
  if (!ImGui::BeginTable("tracked_pins", 5, flags)) return;
  for (const char* name : {"Index", "Pin", "Context", "Dirty", "State"}) ImGui::TableSetupColumn(name);
  ImGui::TableHeadersRow();
  // Computed once before the loop, then compared with each pin by value.
  const terminal::Pin active_top = terminal::page_list_get_top_left(pages, terminal::PointTag::active);
  const terminal::Pin viewport_top = terminal::page_list_get_top_left(pages, terminal::PointTag::viewport);
  const ImVec4 garbage_color(1.0f, 0.5f, 0.3f, 1.0f);
  std::span<terminal::Pin* const> pins = terminal::tracked_pins_all(pages.tracked_pins);
  for (size_t i = 0; i < pins.size(); ++i) {
    const terminal::Pin& pin = *pins[i];
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::Text("%d", int(i));
    ImGui::TableSetColumnIndex(1);
    if (pin.garbage) {
      ImGui::TextColored(garbage_color, "(%d, %d)", int(pin.x), int(pin.y));
    } else {
      ImGui::Text("(%d, %d)", int(pin.x), int(pin.y));
    }
    ImGui::TableSetColumnIndex(2);
    if (auto point = terminal::page_list_point_from_pin(pages, terminal::PointTag::screen, pin)) {
      ImGui::Text("screen (%d, %d)", int(point->x), int(point->y));
    } else {
      ImGui::TextDisabled("screen (out of range)");
    }
    ImGui::TableSetColumnIndex(3);
    // Tested first because pin_dirty may read a row header, which lives in the raw memory that
    // compression discards.
    if (pin.node->compressed) {
      ImGui::TextDisabled("compressed");
    } else if (pin_dirty(pin)) {
      ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "dirty");
    } else {
      ImGui::TextDisabled("clean");
    }
    ImGui::TableSetColumnIndex(4);
    // A pin can match several states and the first match wins. A garbage pin that sits at the
    // active top shows as active top here, while its coordinates in the second column keep the
    // garbage colour.
    if (pin == active_top) {
      ImGui::TextColored(ImVec4(0.4f, 0.9f, 0.4f, 1.0f), "active top");
    } else if (pin == viewport_top) {
      ImGui::TextColored(ImVec4(0.4f, 0.8f, 1.0f, 1.0f), "viewport top");
    } else if (pin.garbage) {
      ImGui::TextColored(garbage_color, "garbage");
    } else if (pins[i] == pages.viewport_pin) {
      // Compares addresses, not positions: this is the very pin object the viewport uses, where
      // the tests above accept any pin at the same place.
      ImGui::TextUnformatted("viewport pin");
    } else {
      ImGui::TextDisabled("tracked");
    }
  }
  ImGui::EndTable();
}

void yes_or_dash(bool set) {
  if (set) {
    ImGui::TextColored(ImVec4(0.4f, 0.9f, 0.4f, 1.0f), "yes");
  } else {
    ImGui::TextDisabled("-");
  }
}

// Lists every row of a page with its flags. It reads rows and cells directly, so the page must be
// readable; page_node passes it a decompressed copy.
void page_rows_table(const terminal::Page& page) {
  const float line = ImGui::GetTextLineHeightWithSpacing();
  // Room for at most 12 rows plus two lines for the header and the frame: a page of 3 rows gets 5
  // lines, one of 200 gets 14 and scrolls.
  const float height = line * float(std::min<int>(page.size.rows, 12) + 2);
  if (!ImGui::BeginChild("##page_rows", ImVec2(0, height), true)) {
    // Unlike a table, a child window must be ended even when BeginChild returned false.
    ImGui::EndChild();
    return;
  }
  constexpr std::array<const char*, 10> kColumns = {"Row",  "Text",     "Dirty", "Wrap",   "Cont",
                                                    "Styled", "Grapheme", "Link",  "Prompt", "Kitty"};
  if (ImGui::BeginTable("##page_rows_table", int(kColumns.size()), ImGuiTableFlags_ScrollY)) {
    // Keeps the header row in view while the table scrolls.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const char* name : kColumns) ImGui::TableSetupColumn(name);
    ImGui::TableHeadersRow();
    constexpr std::array<const char*, 3> kPrompts = {"none", "prompt", "prompt_continuation"};
    for (uint32_t y = 0; y < page.size.rows; ++y) {
      const terminal::Row& row = terminal::page_row(page, y);
      const terminal::Cell* cells = terminal::row_cells(page, row);
      int text = 0;
      // Counts cells that hold text. The kind of content is tested before the codepoint is read,
      // and a codepoint of 0 is a blank cell.
      for (uint32_t x = 0; x < page.size.cols; ++x) text += cells[x].has_codepoint() && cells[x].codepoint() != 0;
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      ImGui::Text("%d", int(y));
      ImGui::TableSetColumnIndex(1);
      if (text > 0) {
        ImGui::Text("%d", text);
      } else {
        ImGui::TextDisabled("0");
      }
      // In the order of columns 2 to 7, which the loop below fills by position. A new flag needs
      // its column name at the same place.
      const bool flags[] = {row.dirty != 0,  row.wrap != 0,     row.wrap_continuation != 0,
                            row.styled != 0, row.grapheme != 0, row.hyperlink != 0};
      for (size_t i = 0; i < std::size(flags); ++i) {
        ImGui::TableSetColumnIndex(int(2 + i));
        yes_or_dash(flags[i]);
      }
      ImGui::TableSetColumnIndex(8);
      // The clamp keeps the index inside the three names; a value above 2 would show as
      // prompt_continuation.
      ImGui::TextUnformatted(kPrompts[std::min<size_t>(size_t(row.semantic_prompt), 2)]);
      ImGui::TableSetColumnIndex(9);
      yes_or_dash(row.kitty_virtual_placeholder != 0);
    }
    ImGui::EndTable();
  }
  ImGui::EndChild();
}

// Used and capacity of each of the page's allocations.
void page_managed_table(const terminal::Page& page) {
  // The page's allocators and maps keep their data within this block, so they need its address to
  // be read.
  const uint8_t* block = terminal::page_block(page);
  struct Resource {
    const char* label;
    const char* help;
    uint64_t used;
    uint64_t capacity;
  };
  // Both numbers of a resource use one unit. The bitmap allocators count chunks while their
  // capacities are in bytes, so the chunks are multiplied by the chunk size. A hyperlink map of
  // capacity 0 is reported as empty without being read.
  const Resource resources[] = {
      {"Columns", "Number of columns in the terminal grid.", page.size.cols, page.capacity.cols},
      {"Rows", "Number of rows in this page.", page.size.rows, page.capacity.rows},
      {"Styles", "Unique text styles (colors, attributes) currently in use.", page.style_set.living,
       page.style_set.layout.item_capacity},
      {"Graphemes", "Extended grapheme clusters for multi-codepoint characters.",
       terminal::bitmap_allocator_chunks_in_use(page.grapheme_alloc, block) * terminal::kGraphemeChunkBytes,
       page.capacity.grapheme_bytes},
      {"Strings (bytes)", "String storage for hyperlink URIs and other text data.",
       terminal::bitmap_allocator_chunks_in_use(page.string_alloc, block) * terminal::kStringChunkBytes,
       page.capacity.string_bytes},
      {"Hyperlink Map", "Maps cell positions to hyperlink IDs.",
       page.hyperlink_map.capacity == 0 ? 0 : terminal::offset_map_count(page.hyperlink_map, block),
       page.hyperlink_map.capacity},
      {"Hyperlink IDs", "Unique hyperlink definitions (URI + optional ID).", page.hyperlink_set.living,
       page.hyperlink_set.layout.item_capacity},
  };
  if (!ImGui::BeginTable("##managed", 4)) return;
  ImGui::TableSetupColumn("Resource");
  ImGui::TableSetupColumn("");
  ImGui::TableSetupColumn("Used");
  ImGui::TableSetupColumn("Capacity");
  ImGui::TableHeadersRow();
  for (const Resource& r : resources) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(r.label);
    ImGui::TableSetColumnIndex(1);
    widgets_help_marker(r.help);
    ImGui::TableSetColumnIndex(2);
    ImGui::Text("%d", int(r.used));
    ImGui::TableSetColumnIndex(3);
    ImGui::Text("%d", int(r.capacity));
  }
  ImGui::EndTable();
}

// Ids 1 .. next_id - 1 that something still refers to.
template <class Refs>
std::vector<uint16_t> ids_in_use(const terminal::RefCountedSetHeader& set, Refs refs) {
  std::vector<uint16_t> ids;
  // Ids start at 1, so with next_id = 5 the ids 1 to 4 are tried. The second bound keeps the id
  // inside the set's item table. Ids whose count has dropped to 0 are left out.
  for (uint16_t id = 1; id < set.next_id && id < set.layout.item_capacity; ++id) {
    if (refs(id) > 0) ids.push_back(id);
  }
  return ids;
}

// Height of a list that shows up to most entries before it scrolls, with two more lines for header
// and frame. With most = 8, 3 entries take 5 lines and 20 entries take 10.
float listing_height(size_t count, size_t most) {
  return ImGui::GetTextLineHeightWithSpacing() * float(std::min(count, most) + 2);
}

void page_styles(const terminal::Page& page) {
  dcimgui::separator_text("Styles");
  const std::vector<uint16_t> ids =
      ids_in_use(page.style_set, [&](uint16_t id) { return terminal::page_style_refs(page, id); });
  // Returning before BeginChild means there is nothing to close on this path.
  if (ids.empty()) {
    ImGui::TextDisabled("(no styles in use)");
    return;
  }
  // The table is begun only if the child window is visible. EndTable therefore stays inside the
  // branch, while EndChild runs on both outcomes.
  if (ImGui::BeginChild("##page_styles", ImVec2(0, listing_height(ids.size(), 8)), true) &&
      ImGui::BeginTable("##page_styles_table", 3, ImGuiTableFlags_ScrollY)) {
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("ID");
    ImGui::TableSetupColumn("Refs");
    ImGui::TableSetupColumn("Style", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    for (uint16_t id : ids) {
      // The Details nodes all carry the same label, so the style id is pushed to keep their open
      // states apart.
      ImGui::PushID(id);
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      ImGui::Text("%d", int(id));
      ImGui::TableSetColumnIndex(1);
      ImGui::Text("%d", int(terminal::page_style_refs(page, id)));
      ImGui::TableSetColumnIndex(2);
      if (ImGui::TreeNode("Details")) {
        widgets_style_table(terminal::page_style(page, id), nullptr);
        ImGui::TreePop();
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::EndChild();
}

void page_hyperlinks(const terminal::Page& page) {
  dcimgui::separator_text("Hyperlinks");
  const std::vector<uint16_t> ids =
      ids_in_use(page.hyperlink_set, [&](uint16_t id) { return terminal::page_hyperlink_refs(page, id); });
  if (ids.empty()) {
    ImGui::TextDisabled("(no hyperlinks in use)");
    return;
  }
  // Hyperlink entries refer to text stored in this block, so it must be the block of the same page
  // as the entries.
  const uint8_t* block = terminal::page_block(page);
  if (ImGui::BeginChild("##page_hyperlinks", ImVec2(0, listing_height(ids.size(), 8)), true) &&
      ImGui::BeginTable("##page_hyperlinks_table", 4, ImGuiTableFlags_ScrollY)) {
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("ID");
    ImGui::TableSetupColumn("Refs");
    ImGui::TableSetupColumn("Explicit ID");
    ImGui::TableSetupColumn("URI", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    for (uint16_t id : ids) {
      const terminal::HyperlinkEntry& entry = terminal::page_hyperlink_entry(page, id);
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      ImGui::Text("%d", int(id));
      ImGui::TableSetColumnIndex(1);
      ImGui::Text("%d", int(terminal::page_hyperlink_refs(page, id)));
      ImGui::TableSetColumnIndex(2);
      // Only links given an id by the program have one to print; the others show a dash.
      if (entry.kind == terminal::HyperlinkKind::explicit_id) {
        const std::string_view explicit_id = terminal::hyperlink_entry_explicit_id(entry, block);
        ImGui::Text("%.*s", int(explicit_id.size()), explicit_id.data());
      } else {
        ImGui::TextDisabled("-");
      }
      ImGui::TableSetColumnIndex(3);
      const std::string_view uri = terminal::hyperlink_entry_uri(entry, block);
      // The length is passed because a string view need not end in a zero byte.
      ImGui::Text("%.*s", int(uri.size()), uri.data());
    }
    ImGui::EndTable();
  }
  ImGui::EndChild();
}

// Stops at the first dirty row, but reads them all on a page that has none. The rows must be
// readable, so callers test for compression first.
bool page_dirty(const terminal::Page& page) {
  if (page.dirty) return true;
  for (uint32_t y = 0; y < page.size.rows; ++y) {
    if (terminal::page_row(page, y).dirty != 0) return true;
  }
  return false;
}

// Draws the header line of a page and, when it is opened, its details. The first_row argument is
// the page's position counted from the oldest row in the list.
void page_node(const terminal::PageList& pages, const terminal::PageNode& node, size_t number, uint64_t first_row) {
  // The node's address identifies the tree item, so an open page stays open when pages are evicted
  // and its number in the title changes.
  ImGui::PushID(&node);
  char title[160];
  if (std::snprintf(title, sizeof title, "Page %zu", number) >= int(sizeof title)) std::snprintf(title, sizeof title, "Page");
  const bool open = ImGui::TreeNodeEx(
      title, ImGuiTreeNodeFlags_SpanFullWidth | ImGuiTreeNodeFlags_FramePadding | ImGuiTreeNodeFlags_AllowItemOverlap);
  const terminal::Page& page = node.page;
  // From here to the badges everything is placed on the title's line and is shown for closed pages
  // too.
  ImGui::SameLine(170);
  ImGui::TextDisabled("%dc x %dr", int(page.size.cols), int(page.size.rows));
  ImGui::SameLine();
  // The range is inclusive: a page of 50 rows that starts at row 100 reads 100..149.
  ImGui::Text("rows %d..%d", int(first_row), int(first_row + page.size.rows) - 1);
  if (terminal::page_list_get_top_left(pages, terminal::PointTag::active).node == &node) {
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(0.4f, 0.9f, 0.4f, 1.0f), "active");
  }
  if (terminal::page_list_get_top_left(pages, terminal::PointTag::viewport).node == &node) {
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(0.4f, 0.8f, 1.0f, 1.0f), "viewport");
  }
  // A compressed page is never asked whether it is dirty, since that would read its discarded
  // rows.
  if (node.compressed) {
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(0.8f, 0.6f, 1.0f, 1.0f), "compressed");
  } else if (page_dirty(page)) {
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "dirty");
  }
  if (open) {
    // Copies the page, so a compressed node can be shown without being restored in the list. The
    // copy is made again in each frame and just for opened pages, as it costs time and memory.
    Result<terminal::ClonedPage> readable = terminal::clone_page_from_compressed(node, pages.allocator);
    if (!readable) {
      ImGui::TextDisabled("(unable to copy compressed page)");
    } else {
      dcimgui::separator_text("Managed Memory");
      if (ImGui::BeginTable("##overview", 3)) {
        widgets_property_row("Memory Size",
                             "Memory allocated for this page. Note the backing memory may be a larger allocation "
                             "from which this page uses a portion.",
                             3);
        ImGui::Text("%d KiB", int(readable->page.memory.size() / kKiB));
        ImGui::EndTable();
      }
      page_managed_table(readable->page);
      page_styles(readable->page);
      page_hyperlinks(readable->page);
      dcimgui::separator_text("Rows");
      page_rows_table(readable->page);
      // Freed after the last table, since the styles, links and rows drawn above all point into
      // the copy.
      terminal::cloned_page_free(*readable);
    }
    // TreePop belongs to an open node only, whereas the PopID below matches the PushID on every
    // path.
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void page_nodes(const terminal::PageList& pages) {
  widgets_help_marker(
      "Pages are shown most-recent first. Each page holds a grid of rows/cells plus metadata tables for styles, "
      "graphemes, strings, and hyperlinks.");
  size_t count = 0;
  uint64_t rows = 0;
  // Totals are needed first because the pages are shown from the newest back, while numbers and
  // rows count from the oldest.
  for (const terminal::PageNode* node = pages.first; node != nullptr; node = node->next) {
    ++count;
    rows += terminal::page_node_rows(*node);
  }
  size_t number = count;
  for (const terminal::PageNode* node = pages.last; node != nullptr; node = node->prev) {
    // Subtracting before the call gives the page's first row. Pages of 100, 100 and 24 rows start
    // from a total of 224: the newest is page 2 at row 200, then page 1 at row 100, then page 0 at
    // row 0.
    rows -= terminal::page_node_rows(*node);
    page_node(pages, *node, --number, rows);
  }
}

}  // namespace

ScrollbarFigures page_list_scrollbar(const terminal::PageList& pages) {
  // With no scrollback allowed, the bar covers exactly the grid and its thumb fills the whole
  // width.
  if (pages.max_bytes == 0) return {pages.rows, 0, pages.rows};
  ScrollbarFigures bar{pages.total_rows, 0, pages.rows};
  switch (pages.viewport_kind) {
    case terminal::ViewportKind::active:
      // The active area is the last screenful: 1000 rows in all with 24 on screen give offset 976.
      // The test avoids an unsigned wrap when there are fewer rows than the screen holds.
      bar.offset = pages.total_rows > pages.rows ? pages.total_rows - pages.rows : 0;
      break;
    case terminal::ViewportKind::top:
      break;
    case terminal::ViewportKind::pin:
      // Uses the offset cached in the list while it is valid, which saves the walk below.
      if (pages.viewport_row_offset_valid) {
        bar.offset = pages.viewport_row_offset;
      } else if (pages.viewport_pin != nullptr) {
        // Adds up the pages before the pin's page, then the pin's row in it: a pin at row 5 of the
        // third page, after two of 100 rows, gives 205.
        for (const terminal::PageNode* node = pages.first; node != nullptr; node = node->next) {
          if (node == pages.viewport_pin->node) {
            bar.offset += pages.viewport_pin->y;
            break;
          }
          bar.offset += terminal::page_node_rows(*node);
        }
      }
      break;
  }
  return bar;
}

int64_t scrollbar_drag_rows(float drag, float width, uint64_t total) {
  // A bar with no width has no scale, and this also avoids dividing by zero.
  if (width <= 0) return 0;
  // A drag of 10 pixels on a bar of 400 for 1000 rows moves 25 rows; a drag to the left gives -25.
  // Fractions are cut off towards zero.
  return int64_t(double(drag) / double(width) * double(total));
}

const char* viewport_kind_name(terminal::ViewportKind kind) {
  constexpr std::array<const char*, 3> kNames = {"active", "top", "pin"};
  // Indexed by the enumeration's value, so the names must stay in its order.
  return kNames[size_t(kind)];
}

// Picks the unit by size: 1023 gives 1023 B, 1536 gives 1.5 KiB and 3145728 gives 3.00 MiB. The
// returned view points into the caller's buffer and lives no longer than it.
std::string_view format_byte_size(uint64_t bytes, char (&out)[64]) {
  fmt::format_to_n_result<char*> written{};
  if (bytes < kKiB) {
    written = fmt::format_to_n(out, sizeof out - 1, "{} B", bytes);
  } else if (bytes < kMiB) {
    written = fmt::format_to_n(out, sizeof out - 1, "{:.1f} KiB", double(bytes) / double(kKiB));
  } else {
    written = fmt::format_to_n(out, sizeof out - 1, "{:.2f} MiB", double(bytes) / double(kMiB));
  }
  // The size reported by format_to_n is that of the full text, even when it was cut, so it is
  // limited to what fits. The byte kept back in each call above holds the terminator.
  const size_t len = std::min(written.size, sizeof out - 1);
  out[len] = '\0';
  return {out, len};
}

// Sums the list in one pass and reads just sizes and flags, so compressed pages need no
// decompression.
PageCompressionFigures page_compression_figures(const terminal::PageList& pages) {
  PageCompressionFigures f;
  for (const terminal::PageNode* node = pages.first; node != nullptr; node = node->next) {
    const uint64_t raw = node->page.memory.size();
    const uint64_t backing = backing_size(*node);
    f.raw_total += raw;
    if (node->compressed) {
      ++f.compressed;
      f.raw_compressed += raw;
      f.encoded += node->compressed_data.length;
      // Compression discards the page's own memory but not the unused end of its block: a page of
      // 400 KiB in a block of 512 KiB still counts 112 KiB.
      f.resident_backing += backing > raw ? backing - raw : 0;
    } else {
      ++f.resident;
      f.resident_backing += backing;
    }
  }
  return f;
}

// The sections run in this order within a frame, so after a drag in the scrollbar section the pins
// and pages below already show the new viewport. A collapsed section is not computed at all.
void inspector_page_list_window(terminal::PageList& pages) {
  ImGui::TextWrapped(
      "PageList manages the backing pages that hold scrollback and the active terminal grid. Each page is a "
      "contiguous memory buffer with its own rows, cells, style set, grapheme map, and hyperlink storage.");
  if (ImGui::CollapsingHeader("Overview", ImGuiTreeNodeFlags_DefaultOpen)) summary(pages);
  if (ImGui::CollapsingHeader("Page Compression", ImGuiTreeNodeFlags_DefaultOpen)) compression(pages);
  if (ImGui::CollapsingHeader("Scrollbar & Regions", ImGuiTreeNodeFlags_DefaultOpen)) scrollbar(pages);
  if (ImGui::CollapsingHeader("Tracked Pins", ImGuiTreeNodeFlags_DefaultOpen)) tracked_pins(pages);
  if (ImGui::CollapsingHeader("Pages", ImGuiTreeNodeFlags_DefaultOpen)) page_nodes(pages);
}

}  // namespace plinket::inspector
