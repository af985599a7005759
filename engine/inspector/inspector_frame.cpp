/*
 * Builds the inspector's windows for one frame from the live terminal and surface.
 * inspector_render_frame takes the surface mutex, draws the tabbed main window, then the floating
 * windows, and unlocks. The two halves talk through flags in Inspector: a button in a tab sets a
 * flag, and the floating window functions read it later in the same frame and clear it when their
 * window is closed. Nothing drawn is kept here between frames apart from that state and what Dear
 * ImGui remembers by window name and ID.
 */
#include "engine/inspector/inspector_frame.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>

#include "engine/base/futex.h"
#include "engine/base/log.h"
#include "engine/inspector/event_windows.h"
#include "engine/inspector/screen_window.h"
#include "engine/inspector/terminal_sections.h"
#include "engine/inspector/widgets.h"
#include "engine/runtime/surface.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/terminal.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

namespace {

using runtime::Surface;
using terminal::Terminal;

// Used for the main window and for each floating one, so that a window that opens does not take
// the keyboard focus from the one in use.
constexpr ImGuiWindowFlags kNoFocusOnAppearing = ImGuiWindowFlags_NoFocusOnAppearing;

struct ScreenRow {
  const char* name;
  uint8_t window_bit;
  terminal::ScreenKey key;
};

// The position in this table is also the index into inspector.cell_inspector, for the View button
// and for the screen window alike. Reordering the rows would swap the state of the two screens
// unless both loops keep using the same table.
constexpr ScreenRow kScreenRows[] = {
    {"primary", kScreenWindowPrimary, terminal::ScreenKey::primary},
    {"alternate", kScreenWindowAlternate, terminal::ScreenKey::alternate},
};

// Null when that screen has not been created; callers must check before they use it.
terminal::Screen* screen_of(const Terminal& terminal, terminal::ScreenKey key) {
  return key == terminal::ScreenKey::primary ? terminal.screens.primary : terminal.screens.alternate;
}

void screens_table(Inspector& inspector, const Terminal& terminal) {
  // EndTable may be called only after BeginTable returned true, hence the early return.
  if (!ImGui::BeginTable("screens", 3,
                         ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
    return;
  }
  ImGui::TableSetupColumn("Screen", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("Status", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed);
  // The header row is laid out cell by cell so that the help marker can share the first cell with
  // its title.
  ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
  ImGui::TableSetColumnIndex(0);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
  widgets_help_marker(
      "A terminal can have multiple screens, only one of which is active at a time. Each screen has its own grid, "
      "contents, and other state. This section allows you to inspect the different screens managed by the "
      "terminal.");
  ImGui::PopStyleVar();
  ImGui::SameLine();
  ImGui::TableHeader("Screen");
  ImGui::TableSetColumnIndex(1);
  ImGui::TableHeader("Status");
  ImGui::TableSetColumnIndex(2);
  ImGui::TableHeader("");
  for (size_t i = 0; i < std::size(kScreenRows); ++i) {
    const ScreenRow& row = kScreenRows[i];
    const bool exists = screen_of(terminal, row.key) != nullptr;
    // Both rows have a button labelled "View"; the row's name in the ID stack keeps them apart.
    ImGui::PushID(row.name);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(row.name);
    ImGui::TableSetColumnIndex(1);
    if (terminal.active_key == row.key) {
      ImGui::TextColored(ImVec4(0.4f, 1.0f, 0.4f, 1.0f), "active");
    } else if (exists) {
      ImGui::TextColored(ImVec4(0.6f, 0.6f, 0.6f, 1.0f), "initialized");
    } else {
      ImGui::TextColored(ImVec4(0.4f, 0.4f, 0.4f, 1.0f), "(not initialized)");
    }
    ImGui::TableSetColumnIndex(2);
    // BeginDisabled and EndDisabled must pair up, so both depend on the same constant, which
    // cannot change within the row.
    if (!exists) ImGui::BeginDisabled();
    // The button comes first in the condition so that it is drawn even when the window is open. A
    // click then leaves the open window and its cell inspector alone; only a newly opened window
    // starts from a fresh state.
    if (ImGui::Button("View") && (inspector.open_screen_windows & row.window_bit) == 0) {
      inspector.open_screen_windows |= row.window_bit;
      inspector.cell_inspector[i] = CellInspectorState{};
    }
    if (!exists) ImGui::EndDisabled();
    ImGui::PopID();
  }
  ImGui::EndTable();
}

// The header, with its detach button on the right; true while open.
bool section_header(SectionState& state, const char* name) {
  // Allowing overlap lets the detach button, drawn later on top of the header, receive the mouse.
  const bool open = ImGui::CollapsingHeader(name, ImGuiTreeNodeFlags_AllowItemOverlap);
  const ImVec2 header_min = ImGui::GetItemRectMin();
  const ImVec2 header_max = ImGui::GetItemRectMax();
  // Leaves two pixels above and below the button: a frame 19 pixels high gives a button of 15,
  // placed 2 below the header's top.
  const float side = ImGui::GetFrameHeight() - 4;
  // The button is placed by moving the cursor back up into the header. The saved position is
  // restored at the end, or the section's contents would start beside the button.
  const ImVec2 resume = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(header_max.x - side - 4, header_min.y + 2));
  ImGui::PushID(name);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
  // In the frame of the click the caller still draws an open section inline, and section_windows
  // already draws its window. From the next frame on it is left out of the tab.
  if (ImGui::Button(">>", ImVec2(side, side))) state.detached = true;
  ImGui::PopStyleVar();
  // Asks about the last item submitted, so it has to follow the button before any other item.
  if (dcimgui::item_hovered_short_delay()) ImGui::SetTooltip("Detach into separate window");
  ImGui::PopID();
  ImGui::SetCursorScreenPos(resume);
  return open;
}

void sections_inline(Inspector& inspector, Terminal& terminal) {
  // The index serves the state array, kSections and the Section enum together, so the three must
  // keep the same order.
  for (size_t i = 0; i < kSectionCount; ++i) {
    SectionState& state = inspector.sections[i];
    if (state.detached) continue;
    if (section_header(state, kSections[i].name)) {
      terminal_section_draw(Section(i), terminal, inspector.palette_open);
    }
  }
}

// Without docking a detached section floats, placed once to the right of
// the view.
void section_windows(Inspector& inspector, Terminal& terminal) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  for (size_t i = 0; i < kSectionCount; ++i) {
    SectionState& state = inspector.sections[i];
    if (!state.detached) {
      // Armed again in each frame the section spends inline, so that every later detaching places
      // the window anew.
      state.dock_pending = true;
      continue;
    }
    if (state.dock_pending) {
      // Cleared at once: position and size are forced for a single frame, and after that the user
      // can move and resize the window.
      state.dock_pending = false;
      if (state.dock_on_detach) {
        // A work area of 1000 x 800 at 0, 0 puts the window at x 600, 400 wide and 400 high.
        ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x * 0.6f, viewport->WorkPos.y));
        ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x * 0.4f, viewport->WorkSize.y * 0.5f));
      }
    }
    // The window's close button writes false into detached, which returns the section to the
    // Terminal tab in the next frame.
    if (ImGui::Begin(kSections[i].window, &state.detached, kNoFocusOnAppearing)) {
      terminal_section_draw(Section(i), terminal, inspector.palette_open);
    }
    // Dear ImGui wants End after each Begin, even when Begin returned false for a collapsed
    // window.
    ImGui::End();
  }
}

void palette_window(Inspector& inspector, const Terminal& terminal) {
  if (!inspector.palette_open) return;
  if (ImGui::Begin("256-Color Palette", &inspector.palette_open, kNoFocusOnAppearing)) {
    ImGui::PushID("palette");
    const terminal::Palette& palette = terminal.colors.palette.current;
    for (int index = 0; index < 256; ++index) {
      // Breaks the line at multiples of 16, giving 16 rows of 16 swatches.
      if (index % 16 != 0) ImGui::SameLine();
      const config::Rgb rgb = palette[size_t(index)];
      // The widget works on floats from 0 to 1 and writes any edit into this local copy, so the
      // terminal's palette is not changed from here.
      float color[3] = {float(rgb.r) / 255.0f, float(rgb.g) / 255.0f, float(rgb.b) / 255.0f};
      // All swatches share one label, so the index has to make their IDs unique.
      ImGui::PushID(index);
      ImGui::ColorEdit3("##swatch", color, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoTooltip);
      if (dcimgui::item_hovered_short_delay()) {
        ImGui::SetTooltip("%d: #%02X%02X%02X", index, rgb.r, rgb.g, rgb.b);
      }
      ImGui::PopID();
    }
    ImGui::PopID();
  }
  ImGui::End();
}

void screen_windows(Inspector& inspector, Terminal& terminal) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  for (size_t i = 0; i < std::size(kScreenRows); ++i) {
    const ScreenRow& row = kScreenRows[i];
    if ((inspector.open_screen_windows & row.window_bit) == 0) continue;
    terminal::Screen* screen = screen_of(terminal, row.key);
    if (screen == nullptr) {
      // A screen can disappear while its window is open. Clearing the bit keeps the window from
      // coming back by itself if the screen is created again.
      inspector.open_screen_windows &= uint8_t(~row.window_bit);
      continue;
    }
    char title[128];
    // snprintf returns the length it needed, so a result of 128 or more means the title was cut.
    // The title also identifies the window to Dear ImGui and must differ between the screens.
    if (std::snprintf(title, sizeof title, "Screen: %s", row.name) >= int(sizeof title)) {
      std::snprintf(title, sizeof title, "Screen");
    }
    // Only the initial size, and never larger than the view: in a view 320 wide the window starts
    // at 320, not 400.
    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x, 400.0f), std::min(viewport->Size.y, 300.0f)),
                             ImGuiCond_FirstUseEver);
    // Begin needs a bool to clear, but the state is one bit of a mask; the result is carried over
    // after End.
    bool open = true;
    const bool visible = ImGui::Begin(title, &open, kNoFocusOnAppearing);
    if (visible) {
      screen_window_contents(ScreenWindowInputs{.screen = *screen,
                                                .palette = terminal.colors.palette.current,
                                                .key = row.key,
                                                .active = terminal.active_key,
                                                .modify_other_keys = terminal.flags.modify_other_keys_2 != 0,
                                                .visible = visible},
                             inspector.cell_inspector[i]);
    }
    ImGui::End();
    if (!open) inspector.open_screen_windows &= uint8_t(~row.window_bit);
  }
}

void terminal_tab(Inspector& inspector, Terminal& terminal) {
  screens_table(inspector, terminal);
  sections_inline(inspector, terminal);
}

// A cell's row from the top of the active area and its column; 0, 0 when
// there is none or it lies above the active area.
std::array<int, 2> active_cell(const Terminal& terminal, std::optional<terminal::Pin> pin) {
  if (!pin) return {0, 0};
  auto point = terminal::page_list_point_from_pin(terminal.active->pages, terminal::PointTag::active, *pin);
  if (!point) return {0, 0};
  // Row first, then column, the reverse of the point's x and y order.
  return {int(point->y), int(point->x)};
}

void surface_tab(const Surface& surface, const Terminal& terminal, const runtime::InspectorPointer& pointer) {
  if (ImGui::CollapsingHeader("Help")) {
    ImGui::TextWrapped(
        "This window displays information about the surface (window). A surface is the graphical area that "
        "displays the terminal content. It includes dimensions, font sizing, and mouse state information specific "
        "to this window instance.");
  }
  const runtime::SurfaceSize& size = surface.size;
  dcimgui::separator_text("Dimensions");
  if (ImGui::BeginTable("table_size", 2)) {
    // Recomputes the grid from pixels: 805 wide with 5 of padding and cells of 10 gives 80
    // columns. Padding as large as the screen would wrap the unsigned subtraction, and a cell size
    // of 0 would divide by zero, so both cases count as 0 and the result is raised to 1.
    const auto grid = [](uint32_t total, uint32_t padding, uint32_t cell) {
      const uint32_t usable = total > padding ? total - padding : 0;
      const int count = cell == 0 ? 0 : int(float(usable) / float(cell));
      return std::max(count, 1);
    };
    widgets_label_row("Screen Size");
    ImGui::Text("%dpx x %dpx", int(size.screen_width), int(size.screen_height));
    widgets_label_row("Grid Size");
    ImGui::Text("%dc x %dr", grid(size.screen_width, size.padding_left + size.padding_right, size.cell_width),
                grid(size.screen_height, size.padding_top + size.padding_bottom, size.cell_height));
    widgets_label_row("Cell Size");
    ImGui::Text("%dpx x %dpx", int(size.cell_width), int(size.cell_height));
    widgets_label_row("Window Padding");
    ImGui::Text("T=%d B=%d L=%d R=%d px", int(size.padding_top), int(size.padding_bottom), int(size.padding_left),
                int(size.padding_right));
    ImGui::EndTable();
  }
  dcimgui::separator_text("Font");
  if (ImGui::BeginTable("table_font", 2)) {
    widgets_label_row("Size (Points)");
    ImGui::Text("%.2f pt", double(surface.font_size.points));
    widgets_label_row("Size (Pixels)");
    // A point is 1/72 inch: 12 points at 96 dpi are 16 pixels.
    ImGui::Text("%.2f px", double(surface.font_size.points) * double(surface.font_size.xdpi) / 72.0);
    ImGui::EndTable();
  }
  dcimgui::separator_text("Mouse");
  // Returning here is enough only while the mouse table is the last thing in the tab.
  if (!ImGui::BeginTable("table_mouse", 2)) return;
  const std::array<int, 2> hover = active_cell(terminal, pointer.pin);
  widgets_label_row("Hover Grid");
  ImGui::Text("row=%d, col=%d", hover[0], hover[1]);
  widgets_label_row("Hover Point");
  // Measured from the grid's corner rather than the surface's: x 25 with 2 of left padding shows
  // 23, and a pointer within the left padding shows a negative value or 0.
  ImGui::Text("(%dpx, %dpx)", int(pointer.x - double(size.padding_left)), int(pointer.y - double(size.padding_top)));
  widgets_label_row("Click State");
  // Indexed by button number, so it needs at least as many entries as buttons_pressed.
  constexpr const char* kButtons[] = {"?", "L", "R", "M", "{4}", "{5}", "{6}", "{7}", "{8}", "{9}", "{10}", "{11}"};
  bool any = false;
  for (size_t i = 0; i < surface.mouse.buttons_pressed.size(); ++i) {
    if (!surface.mouse.buttons_pressed[i]) continue;
    if (any) ImGui::SameLine();
    ImGui::TextUnformatted(kButtons[i]);
    any = true;
  }
  if (!any) ImGui::TextUnformatted("none");
  std::array<int, 2> click{0, 0};
  // The pin belongs to the screen that was clicked. It is looked up only while that screen is
  // active, because active_cell searches the active screen's pages; otherwise the click shows as
  // 0, 0.
  if (surface.mouse.left_click_pin != nullptr && surface.mouse.left_click_screen == uint8_t(terminal.active_key)) {
    click = active_cell(terminal, *surface.mouse.left_click_pin);
  }
  widgets_label_row("Click Grid");
  ImGui::Text("row=%d, col=%d", click[0], click[1]);
  widgets_label_row("Click Point");
  ImGui::Text("(%dpx, %dpx)", int(surface.mouse.left_click_x), int(surface.mouse.left_click_y));
  ImGui::EndTable();
}

void overlay_checkbox(Inspector& inspector, const char* label, uint8_t feature, const char* help) {
  // The checkbox needs a bool, so the feature's bit is copied out and written back in each frame,
  // whether or not it was clicked. The other bits are left as they are.
  bool enabled = (inspector.shared.overlay_features & feature) != 0;
  ImGui::Checkbox(label, &enabled);
  ImGui::SameLine();
  widgets_help_marker(help);
  // A bit set: nothing to allocate, so enabling never fails here.
  if (enabled) {
    inspector.shared.overlay_features |= feature;
  } else {
    inspector.shared.overlay_features &= uint8_t(~feature);
  }
}

void renderer_tab(Inspector& inspector) {
  // Open at first; after that the user's own choice stands.
  ImGui::SetNextItemOpen(true, ImGuiCond_Once);
  if (!ImGui::CollapsingHeader("Overlays")) return;
  dcimgui::separator_text("Hyperlinks");
  overlay_checkbox(inspector, "Overlay Hyperlinks", runtime::kInspectorOverlayHyperlinks,
                   "When enabled, highlights OSC8 hyperlinks.");
  dcimgui::separator_text("Semantic Prompts");
  overlay_checkbox(inspector, "Overlay Semantic Prompts", runtime::kInspectorOverlaySemanticPrompts,
                   "When enabled, highlights OSC 133 semantic prompts.");
  ImGui::Indent();
  ImGui::TextDisabled("Colors:");
  ImGui::ColorButton("##prompt_color", ImVec4(1.0f, 200.0f / 255.0f, 64.0f / 255.0f, 1.0f),
                     ImGuiColorEditFlags_NoTooltip);
  ImGui::SameLine();
  ImGui::TextUnformatted("Prompt");
  ImGui::ColorButton("##input_color", ImVec4(64.0f / 255.0f, 200.0f / 255.0f, 1.0f, 1.0f),
                     ImGuiColorEditFlags_NoTooltip);
  ImGui::SameLine();
  ImGui::TextUnformatted("Input");
  ImGui::Unindent();
}

// A tab of the main window; true while it is the one shown.
bool tab(const char* name, bool select) {
  return ImGui::BeginTabItem(name, nullptr, select ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None);
}

// A tab's panel scrolls on its own, under the tab bar that stays in view.
template <typename Draw>
void tab_panel(const char* id, Draw draw) {
  // EndChild is due whatever BeginChild returned, but EndTabItem only for a tab that is shown.
  // Call this only after tab() returned true.
  if (ImGui::BeginChild(id, ImVec2(0, 0), false, ImGuiWindowFlags_NavFlattened)) draw();
  ImGui::EndChild();
  ImGui::EndTabItem();
}

}  // namespace

void inspector_render_frame(Inspector& inspector, Surface& surface, const runtime::InspectorPointer& pointer) {
  // Has to be asked before Begin creates the window. On that first frame the Terminal tab is
  // selected and the main window gets the focus.
  const bool first = ImGui::FindWindowByName(kMainWindow) == nullptr;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Set in every frame so that the main window follows the size of the view.
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(viewport->WorkSize);
  const ImGuiWindowFlags main_flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_NoBringToFrontOnFocus | kNoFocusOnAppearing;
  // Held until all windows are built, since the draw functions read the terminal directly and may
  // follow pointers into its screens. Any return added in between would have to unlock first.
  futex_mutex_lock(&surface.mutex);
  Terminal& terminal = *surface.terminal;
  const bool shown = ImGui::Begin(kMainWindow, nullptr, main_flags);
  // Asked while the main window is current; including child windows makes it true when the focus
  // is inside a tab's panel.
  const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
  if (shown && ImGui::BeginTabBar("windows")) {
    if (tab("Terminal", first)) tab_panel("##terminal", [&] { terminal_tab(inspector, terminal); });
    if (tab("Surface", false)) tab_panel("##surface", [&] { surface_tab(surface, terminal, pointer); });
    if (tab("Keyboard", false)) tab_panel("##keyboard", [&] { inspector_keyboard_window(inspector); });
    if (tab("Terminal IO", false)) {
      tab_panel("##terminal_io", [&] { inspector_terminal_io_window(inspector, surface, focused); });
    }
    if (tab("Renderer", false)) tab_panel("##renderer", [&] { renderer_tab(inspector); });
    ImGui::EndTabBar();
  }
  ImGui::End();
  // The floating windows come after the main window's End and after the tabs, so a section or
  // screen opened by a click appears in this same frame.
  section_windows(inspector, terminal);
  palette_window(inspector, terminal);
  screen_windows(inspector, terminal);
  futex_mutex_unlock(&surface.mutex);
  // The main window is created without focus, so it is given the focus here, once, after the
  // floating windows.
  if (first) ImGui::SetWindowFocus(kMainWindow);
}

}  // namespace plinket::inspector
