#include "engine/inspector/page_list_window.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>

#include "engine/inspector/widgets.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/page/page_node.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

namespace {

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * 1024;

uint64_t backing_size(const terminal::PageNode& node) {
  return node.non_standard ? node.page.memory.size() : terminal::kStandardBlockBytes;
}

void summary(const terminal::PageList& pages) {
  const ImGuiTableFlags flags =
      ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit;
  if (!ImGui::BeginTable("pagelist_summary", 3, flags)) return;
  widgets_property_row("Active Grid", "Active viewport size in columns x rows.", 3);
  ImGui::Text("%dc x %dr", int(pages.cols), int(pages.rows));
  size_t count = 0;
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
  const std::string_view limit = format_byte_size(std::max(pages.max_bytes, pages.min_max_bytes), size);
  ImGui::Text("%.*s", int(limit.size()), limit.data());
  widgets_property_row("Viewport", "Current viewport anchoring mode.", 3);
  constexpr std::array<const char*, 3> kViewports = {"active", "top", "pin"};
  ImGui::TextUnformatted(kViewports[size_t(pages.viewport_kind)]);
  ImGui::EndTable();
}

void size_text(uint64_t bytes) {
  char out[64];
  const std::string_view text = format_byte_size(bytes, out);
  ImGui::Text("%.*s", int(text.size()), text.data());
}

void compression(const terminal::PageList& pages) {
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
  if (f.compressed == 0) {
    ImGui::TextUnformatted("none");
  } else {
    char encoded[64];
    char raw[64];
    ImGui::Text("%s encoded / %s raw (%.1f%%)", format_byte_size(f.encoded, encoded).data(),
                format_byte_size(f.raw_compressed, raw).data(),
                double(f.encoded) * 100.0 / double(std::max<uint64_t>(f.raw_compressed, 1)));
  }
  widgets_property_row("Estimated Resident",
                       "Physical page backing estimated to remain after compression: resident raw allocations, "
                       "including unused pool tails, plus encoded storage. Node and allocator metadata and unrelated "
                       "terminal memory are excluded.",
                       3);
  size_text(f.resident_backing + f.encoded);
  widgets_property_row("Estimated Savings",
                       "Physical page backing avoided across the complete PageList. This is decommitted raw memory "
                       "minus replacement encoded storage and is not a measurement of total process RSS.",
                       3);
  const uint64_t savings = f.raw_compressed > f.encoded ? f.raw_compressed - f.encoded : 0;
  char saved[64];
  ImGui::Text("%s (%.1f%% of raw page memory)", format_byte_size(savings, saved).data(),
              f.raw_total == 0 ? 0.0 : double(savings) * 100.0 / double(f.raw_total));
  ImGui::EndTable();
}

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
    if (region.tag == terminal::PointTag::history && !bottom) {
      ImGui::TextDisabled("(empty)");
    } else {
      corner(pages, bottom);
    }
  }
  ImGui::EndTable();
}

void scrollbar(terminal::PageList& pages) {
  dcimgui::separator_text("Scrollbar");
  const ScrollbarFigures bar = page_list_scrollbar(pages);
  if (bar.total != 0) {
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = ImGui::GetFrameHeight();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float start = float(double(bar.offset) / double(bar.total)) * width;
    const float thumb = std::max(float(double(bar.length) / double(bar.total)) * width, 4.0f);
    draw->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + height), ImGui::GetColorU32(ImGuiCol_ScrollbarBg));
    draw->AddRectFilled(ImVec2(origin.x + start, origin.y), ImVec2(origin.x + start + thumb, origin.y + height),
                        ImGui::GetColorU32(ImGuiCol_ScrollbarGrab));
    ImGui::InvisibleButton("scrollbar_drag", ImVec2(std::max(width, 1.0f), height));
    int64_t rows = 0;
    if (ImGui::IsItemActive()) {
      const float drag = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left).x;
      if (drag != 0) {
        rows = scrollbar_drag_rows(drag, width, bar.total);
        ImGui::ResetMouseDragDelta(ImGuiMouseButton_Left);
      }
    }
    if (dcimgui::item_hovered_short_delay()) {
      ImGui::SetTooltip("offset=%d len=%d total=%d", int(bar.offset), int(bar.length), int(bar.total));
    }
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

}  // namespace

ScrollbarFigures page_list_scrollbar(const terminal::PageList& pages) {
  if (pages.max_bytes == 0) return {pages.rows, 0, pages.rows};
  ScrollbarFigures bar{pages.total_rows, 0, pages.rows};
  switch (pages.viewport_kind) {
    case terminal::ViewportKind::active:
      bar.offset = pages.total_rows > pages.rows ? pages.total_rows - pages.rows : 0;
      break;
    case terminal::ViewportKind::top:
      break;
    case terminal::ViewportKind::pin:
      if (pages.viewport_row_offset_valid) {
        bar.offset = pages.viewport_row_offset;
      } else if (pages.viewport_pin != nullptr) {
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
  if (width <= 0) return 0;
  return int64_t(double(drag) / double(width) * double(total));
}

std::string_view format_byte_size(uint64_t bytes, char (&out)[64]) {
  fmt::format_to_n_result<char*> written{};
  if (bytes < kKiB) {
    written = fmt::format_to_n(out, sizeof out - 1, "{} B", bytes);
  } else if (bytes < kMiB) {
    written = fmt::format_to_n(out, sizeof out - 1, "{:.1f} KiB", double(bytes) / double(kKiB));
  } else {
    written = fmt::format_to_n(out, sizeof out - 1, "{:.2f} MiB", double(bytes) / double(kMiB));
  }
  const size_t len = std::min(written.size, sizeof out - 1);
  out[len] = '\0';
  return {out, len};
}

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
      f.resident_backing += backing > raw ? backing - raw : 0;
    } else {
      ++f.resident;
      f.resident_backing += backing;
    }
  }
  return f;
}

void inspector_page_list_window(terminal::PageList& pages) {
  ImGui::TextWrapped(
      "PageList manages the backing pages that hold scrollback and the active terminal grid. Each page is a "
      "contiguous memory buffer with its own rows, cells, style set, grapheme map, and hyperlink storage.");
  if (ImGui::CollapsingHeader("Overview", ImGuiTreeNodeFlags_DefaultOpen)) summary(pages);
  if (ImGui::CollapsingHeader("Page Compression", ImGuiTreeNodeFlags_DefaultOpen)) compression(pages);
  if (ImGui::CollapsingHeader("Scrollbar & Regions", ImGuiTreeNodeFlags_DefaultOpen)) scrollbar(pages);
}

}  // namespace plinket::inspector
