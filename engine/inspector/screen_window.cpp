/*
 * Draws the contents of a screen window with Dear ImGui, rebuilt on each call from the inputs it
 * is handed. screen_window_contents opens the tab bar and sends the body of the selected tab
 * through one local helper, which gives it a scrolling child region and closes the tab. The Info
 * tab runs screen_info, whose collapsible sections read the screen's own fields, while the Cell
 * and PageList tabs hand over to their own window functions. The static helpers take the state as
 * const and write nothing back to it.
 */
#include "engine/inspector/screen_window.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "engine/inspector/cell_window.h"
#include "engine/inspector/page_list_window.h"
#include "engine/inspector/widgets.h"

namespace plinket::inspector {

namespace {

// The KiB figure is an integer division and drops the remainder: 1536 bytes reads "1536 bytes (1
// KiB)", and anything under 1024 reads 0 KiB. The casts match %llu whatever type uint64_t is on
// the platform.
void bytes_value(uint64_t bytes) { ImGui::Text("%llu bytes (%llu KiB)", (unsigned long long)bytes, (unsigned long long)(bytes / 1024)); }

void keyboard(const ScreenWindowInputs& in) {
  // EndTable may be called only after BeginTable returned true, so a table that is clipped away
  // leaves here at once.
  if (!ImGui::BeginTable("table_keyboard", 2)) return;
  const terminal::KittyKeyboardFlags& kitty = in.screen.kitty_keyboard;
  // The entry at the stack's index holds the flags in force; zero there means the legacy protocol.
  const uint8_t flags = kitty.stack[kitty.index];
  widgets_label_row("Mode");
  ImGui::TextUnformatted(flags == 0 ? "legacy" : "kitty");
  if (flags == 0) {
    widgets_label_row("Xterm modify keys");
    ImGui::TextUnformatted(in.modify_other_keys ? "true" : "false");
  } else {
    // The position of a name is its bit number, so the order must not change. Flags of 5, binary
    // 101, show "disambiguate" and "report_alternates" as true and the other three as false.
    constexpr std::array<const char*, 5> kNames = {"disambiguate", "report_events", "report_alternates",
                                                   "report_all", "report_associated"};
    for (size_t bit = 0; bit < kNames.size(); ++bit) {
      widgets_label_row(kNames[bit]);
      ImGui::TextUnformatted((flags >> bit) & 1 ? "true" : "false");
    }
  }
  ImGui::EndTable();
}

void semantic_prompt(const terminal::Screen& screen) {
  if (!ImGui::BeginTable("##semantic_prompt", 2)) return;
  widgets_property_row("Seen", "Whether any semantic prompt markers (OSC 133) have been seen in this screen.");
  // The checkbox gets a copy, so a click on it leaves the screen unchanged and the next frame
  // shows the real value again.
  bool seen = screen.semantic_seen;
  ImGui::Checkbox("##seen", &seen);
  widgets_property_row("Click Handling",
                       "How click events are handled in prompts. Set via 'cl' or 'click_events' options in OSC 133.");
  using P = terminal::PromptClick;
  // There is no default case: a value without a case of its own leaves the second column empty.
  switch (screen.prompt_click) {
    case P::none:
      ImGui::TextDisabled("(none)");
      break;
    case P::click_events_absolute:
      ImGui::Text("click_events=%s", "absolute");
      break;
    case P::click_events_relative:
      ImGui::Text("click_events=%s", "relative");
      break;
    case P::cl_line:
      ImGui::Text("cl=%s", "line");
      break;
    case P::cl_multiple:
      ImGui::Text("cl=%s", "multiple");
      break;
    case P::cl_conservative_vertical:
      ImGui::Text("cl=%s", "conservative_vertical");
      break;
    case P::cl_smart_vertical:
      ImGui::Text("cl=%s", "smart_vertical");
      break;
  }
  ImGui::EndTable();
}

void kitty_graphics(const terminal::KittyImageStorage& images) {
  // A limit of zero means the graphics are switched off, and one line replaces the table of
  // figures.
  if (images.limit == 0) {
    ImGui::TextDisabled("(Kitty graphics are disabled)");
    return;
  }
  if (!ImGui::BeginTable("##kitty_graphics", 2)) return;
  widgets_label_row("Memory Usage");
  bytes_value(images.total_bytes);
  widgets_label_row("Memory Limit");
  bytes_value(images.limit);
  widgets_label_row("Image Count");
  ImGui::Text("%d", int(images.images.count));
  widgets_label_row("Placement Count");
  ImGui::Text("%d", int(images.placements.count));
  widgets_label_row("Image Loading");
  ImGui::TextUnformatted(images.loading != nullptr ? "true" : "false");
  ImGui::EndTable();
}

void other_state(const terminal::PageList& pages) {
  if (!ImGui::BeginTable("##terminal_state", 2)) return;
  widgets_label_row("Memory Usage");
  bytes_value(pages.page_bytes);
  widgets_label_row("Memory Limit");
  // The larger of the two limits is shown, so a max_bytes of 0 reads as min_max_bytes and not as
  // zero.
  bytes_value(std::max(pages.max_bytes, pages.min_max_bytes));
  widgets_label_row("Viewport Location");
  ImGui::TextUnformatted(viewport_kind_name(pages.viewport_kind));
  ImGui::EndTable();
}

}  // namespace

void screen_info(const ScreenWindowInputs& in) {
  // The flag sets only the initial state; after that ImGui remembers which sections the user has
  // closed.
  const ImGuiTreeNodeFlags open = ImGuiTreeNodeFlags_DefaultOpen;
  if (ImGui::CollapsingHeader("Cursor", open)) {
    widgets_cursor_table(widgets_cursor_view(in.screen.cursor));
    ImGui::Separator();
    widgets_style_table(in.screen.cursor.style, &in.palette);
  }
  if (ImGui::CollapsingHeader("Keyboard", open)) keyboard(in);
  if (ImGui::CollapsingHeader("Semantic Prompt", open)) semantic_prompt(in.screen);
  if (ImGui::CollapsingHeader("Kitty Graphics", open)) kitty_graphics(in.screen.images);
  if (ImGui::CollapsingHeader("Other Screen State", open)) other_state(in.screen.pages);
}

void screen_window_contents(const ScreenWindowInputs& in, CellInspectorState& cell) {
  // The warning needs a window that is visible and a key that differs from the active screen's.
  const bool inactive = in.visible && in.key != in.active;
  // Each panel scrolls on its own under the tabs, above the warning.
  const float below = inactive ? ImGui::GetTextLineHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y : 0.0f;
  // Call this only once BeginTabItem has returned true, since it makes the matching EndTabItem
  // call itself.
  const auto panel = [&](const char* id, const auto& draw) {
    // A negative height keeps that many pixels free at the bottom for the warning, and 0 fills the
    // remaining space. EndChild has to follow even when BeginChild returns false, so only the
    // drawing is conditional.
    if (ImGui::BeginChild(id, ImVec2(0, -below), false, ImGuiWindowFlags_NavFlattened)) draw();
    ImGui::EndChild();
    ImGui::EndTabItem();
  };
  if (ImGui::BeginTabBar("Screen Dockspace")) {
    if (ImGui::BeginTabItem("Info")) panel("##info", [&] { screen_info(in); });
    if (ImGui::BeginTabItem("Cell")) panel("##cell", [&] { cell_window(in.screen, cell); });
    if (ImGui::BeginTabItem("PageList")) panel("##page_list", [&] { inspector_page_list_window(in.screen.pages); });
    ImGui::EndTabBar();
  }
  // Drawn after the tab bar has ended, so it lands in the strip the panel left free.
  if (inactive) {
    ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.0f, 1.0f), "\xE2\x9A\xA0 Viewing inactive screen");
    ImGui::Separator();
  }
}

}  // namespace plinket::inspector
