/*
 * Tests the inspector's drawing at three levels. FrameFixture renders complete frames for a
 * surface and looks at the windows and draw data Dear ImGui ends up with. The section and event
 * window tests draw a single part in a headless UI and search the text it produced. The remaining
 * tests call helpers for export, selection, timing and key bytes directly, mostly on events fed in
 * as raw escape sequences, so that sequence numbers and order are known.
 */
#include "engine/inspector/inspector_frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/inspector/event_windows.h"
#include "engine/inspector/headless_ui_test_util.h"
#include "engine/inspector/inspector_render.h"
#include "engine/inspector/inspector_surface.h"
#include "engine/inspector/inspector_test_util.h"
#include "engine/inspector/terminal_sections.h"
#include "engine/runtime/runtime_test_util.h"

namespace plinket::inspector {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct FrameFixture : ::testing::Test {
  runtime::TestApp app;
  runtime::TestSurface surface{app};
  // The C function returns an opaque handle; the cast gives the tests access to the UI context
  // behind it.
  InspectorHandle* handle = static_cast<InspectorHandle*>(plinket_surface_inspector(&surface.surface));

  // The inspector has to go before the surface member it is attached to is destroyed.
  ~FrameFixture() override { plinket_inspector_free(&surface.surface); }
};

TEST_F(FrameFixture, FramesBuildDrawDataWithEveryWindowClosed) {
  plinket_inspector_set_size(handle, 1200, 900);
  Inspector& state = *inspector_surface_state(surface.surface);
  // These flags are set directly, in place of the clicks that would detach a section or open a
  // window.
  state.sections[size_t(Section::modes)].detached = true;
  state.palette_open = true;
  state.open_screen_windows = kScreenWindowPrimary | kScreenWindowAlternate;
  // The first frame creates the windows and drops the bit of the missing screen; the later ones
  // draw with that state in place.
  for (int frame = 0; frame < 3; ++frame) inspector_render(*handle);
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
  // The alternate screen does not exist: its window closed itself.
  EXPECT_EQ(state.open_screen_windows, kScreenWindowPrimary);
  // Looks in the current context, which is still the inspector's after rendering. The name comes
  // from the section table's window title, not from its header.
  EXPECT_NE(ImGui::FindWindowByName("Terminal Modes"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("256-Color Palette"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("Screen: primary"), nullptr);
}

TEST_F(FrameFixture, EveryTabBuildsWithEventsRecorded) {
  plinket_inspector_set_size(handle, 1200, 900);
  Inspector& state = *inspector_surface_state(surface.surface);
  // Fed byte by byte, this gives two events: a CSI with number 1 and an OSC with number 2.
  // Selecting number 1 makes the Terminal IO tab build with a selection too.
  for (char byte : std::string_view("\x1b[31m\x1b]2;t\x07")) vt_recorder_feed(&state, surface.t.terminal, uint8_t(byte));
  state.selected_seq = 1;
  for (const char* name : {"Terminal", "Surface", "Keyboard", "Terminal IO", "Renderer"}) {
    inspector_render(*handle);
    // Selects the tab by hand, as a click would.
    ImPool<ImGuiTabBar>& bars = handle->ui->TabBars;
    for (int n = 0; n < bars.GetMapSize(); ++n) {
      ImGuiTabBar* tabs = bars.TryGetMapData(n);
      // Slots of the pool can be empty.
      if (tabs == nullptr) continue;
      for (ImGuiTabItem& item : tabs->Tabs) {
        // Takes effect when the tab bar is next laid out, so the second render is the one that
        // draws the chosen tab.
        if (std::string_view(tabs->GetTabName(&item)) == name) tabs->NextSelectedTabId = item.ID;
      }
    }
    inspector_render(*handle);
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0) << name;
  }
}

TEST(FrameDeltaTest, FirstFrameIsASixtiethAndNeverZero) {
  InspectorHandle handle;
  // With no earlier time to compare, 1/60 is assumed. The same time again would give 0, which Dear
  // ImGui does not accept as a frame's delta, so the minimum is used. Times are in nanoseconds:
  // 250,000,000 later is 0.25 seconds.
  EXPECT_EQ(inspector_frame_delta(handle, 5'000), 1.0f / 60.0f);
  EXPECT_EQ(inspector_frame_delta(handle, 5'000), kMinimumFrameDelta);
  EXPECT_FLOAT_EQ(inspector_frame_delta(handle, 5'000 + 250'000'000), 0.25f);
}

TEST(SectionsTest, ModesListEveryModeByItsNumber) {
  InspectorWorld f;
  HeadlessUi ui;
  std::string text = ui.window_text([&] { inspector_modes_table(f.terminal); });
  EXPECT_THAT(text, HasSubstr("?2004"));
  EXPECT_THAT(text, HasSubstr("bracketed_paste"));
  EXPECT_THAT(text, HasSubstr("132_column"));
  EXPECT_THAT(text, HasSubstr("kitty_paste_events"));
  EXPECT_THAT(text, HasSubstr("20"));
}

TEST(SectionsTest, MouseShowsAnUnsetShiftCapture) {
  InspectorWorld f;
  HeadlessUi ui;
  bool palette = false;
  std::string text = ui.window_text([&] { terminal_section_draw(Section::mouse, f.terminal, palette); });
  EXPECT_THAT(text, HasSubstr("(unset)"));
  EXPECT_THAT(text, HasSubstr("none"));
}

TEST(SectionsTest, ScrollRegionEditsAreClampedAndAppliedOnlyWhenValid) {
  InspectorWorld f;  // 80 x 24
  // A bottom of 999 is cut to 23, the last of 24 rows counted from 0, and the edit is accepted.
  EXPECT_TRUE(terminal_section_apply_scroll_region(f.terminal, {.top = 2, .bottom = 999, .left = 0, .right = 79}));
  EXPECT_EQ(f.terminal.scroll_region.bottom, 23);
  // Top and bottom on the same row are refused, and so is a left edge beyond the right one. A
  // refused edit leaves the region alone: top is still 2.
  EXPECT_FALSE(terminal_section_apply_scroll_region(f.terminal, {.top = 5, .bottom = 5, .left = 0, .right = 79}));
  EXPECT_EQ(f.terminal.scroll_region.top, 2);
  EXPECT_FALSE(terminal_section_apply_scroll_region(f.terminal, {.top = 0, .bottom = 10, .left = 9, .right = 3}));
}

using EventWindowsTest = InspectorFixture;

TEST_F(EventWindowsTest, ExportWritesOneLinePerEventUnescaped) {
  feed("\x1b[31m\x1b]2;a\tb\x07");
  Result<ExportText> text = inspector_export_io_events(allocator, inspector->vt_events);
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string_view(text->text, text->len),
            "Seq\tKind\tDescription\n1\tcsi\t31 m\n2\tosc\tchange_window_title \n");
  EXPECT_EQ(text->text[text->len], '\0');
  // The length leaves out the terminating zero, but the allocation includes it, so one more byte
  // is given back.
  allocator.free(text->text, text->len + 1, 1);
}

TEST_F(EventWindowsTest, ClearRestartsTheNumberingAndKeepsTheCapacity) {
  for (int i = 0; i < 5; ++i) feed("\x1b[m");
  inspector_clear_io_events(*inspector);
  EXPECT_EQ(circular_buffer_count(inspector->vt_events), 0u);
  // Clearing drops the five events but keeps the ring's storage at the size it had reached.
  EXPECT_EQ(inspector->vt_events.capacity, 8u);
  feed("\x1b[m");
  EXPECT_EQ(event(0).seq, 1u);
}

TEST_F(EventWindowsTest, KeyboardNavigationMovesThroughTheList) {
  // Gives events 1, 2 and 3. The list shows the newest on top, so true moves down to a smaller
  // number and false moves up to a larger one.
  feed("\x1b[A\x1b[B\x1b[C");
  inspector_move_selection(*inspector, false);  // K without a selection: the oldest
  EXPECT_EQ(inspector->selected_seq, 1u);
  inspector_move_selection(*inspector, true);  // J at the bottom row stays
  EXPECT_EQ(inspector->selected_seq, 1u);
  inspector_move_selection(*inspector, false);
  EXPECT_EQ(inspector->selected_seq, 2u);
  inspector->selected_seq.reset();
  inspector_move_selection(*inspector, true);  // J without a selection: the newest
  EXPECT_EQ(inspector->selected_seq, 3u);
  EXPECT_TRUE(inspector->selected_by_keyboard);
  inspector->selected_seq = 99;  // gone from the ring
  // With the selected event no longer in the ring there is no neighbour to move to, so the
  // selection stays.
  inspector_move_selection(*inspector, true);
  EXPECT_EQ(inspector->selected_seq, 99u);
}

TEST_F(EventWindowsTest, IoWindowWaitsWithoutEventsAndListsThemNewestFirst) {
  HeadlessUi ui;
  // The window takes a surface as a parameter, but the events listed are those of the fixture's
  // own inspector.
  runtime::TestApp app;
  runtime::TestSurface surface{app};
  std::string text = ui.window_text([&] { inspector_terminal_io_window(*inspector, surface.surface, false); });
  EXPECT_THAT(text, HasSubstr("Waiting for events..."));
  EXPECT_THAT(text, Not(HasSubstr("Clear")));
  // The literal is split because a hex escape takes all hex digits that follow: joined, the 7
  // would become part of the escape instead of a character of its own.
  feed("\x1b[31m\x1b" "7");
  text = ui.window_text([&] { inspector_terminal_io_window(*inspector, surface.surface, false); });
  EXPECT_THAT(text, HasSubstr("Clear"));
  EXPECT_LT(text.find("esc"), text.find("csi"));
}

TEST_F(EventWindowsTest, KeyboardWindowListsKeysWithTheirModifiersAndBytes) {
  HeadlessUi ui;
  std::string text = ui.window_text([&] { inspector_keyboard_window(*inspector); });
  EXPECT_THAT(text, HasSubstr("No recorded key events."));
  EXPECT_THAT(text, Not(HasSubstr("Clear")));

  // The text is the UTF-8 form of one character: C3 A9 decodes to E9, which the window shows as
  // "U+E9 ".
  runtime::KeyEvent key{.text = "\xC3\xA9",
                        .action = runtime::KeyAction::press,
                        .key = input::Key::key_e,
                        .mods = input::kModShift | input::kModSuper};
  runtime::InspectorKeyEvent record = *runtime::inspector_key_event_init(allocator, key);
  // One byte of each kind: the escape is shown by name, the letter as itself and the carriage
  // return in hex, giving "ESC e0xD ".
  const uint8_t pty[] = {0x1b, 'e', '\r'};
  ASSERT_TRUE(runtime::inspector_key_event_set_pty(record, pty));
  // From here on the record is held by key_events; the test does not release it itself but empties
  // the list at the end.
  ASSERT_TRUE(runtime::inspector_record_key_event(inspector->shared.key_events, allocator, record));
  text = ui.window_text([&] { inspector_keyboard_window(*inspector); });
  EXPECT_THAT(text, HasSubstr("press"));
  EXPECT_THAT(text, HasSubstr("key_e"));
  EXPECT_THAT(text, HasSubstr("U+E9 "));
  EXPECT_THAT(text, HasSubstr("ESC e0xD "));
  EXPECT_THAT(text, HasSubstr("S"));
  EXPECT_THAT(text, HasSubstr("M"));

  inspector_clear_key_events(*inspector);
  EXPECT_EQ(inspector->shared.key_events.len, 0u);
}

TEST_F(EventWindowsTest, CopyAndExportGoToTheHost) {
  runtime::TestApp app;
  runtime::TestSurface surface{app};
  feed("\x1b[31m");
  inspector_copy_io_events(*inspector, surface.surface);
  ASSERT_EQ(app.host.writes.size(), 1u);
  EXPECT_EQ(app.host.writes[0].mime, "text/plain");
  EXPECT_EQ(app.host.writes[0].data, "Seq\tKind\tDescription\n1\tcsi\t31 m\n");
  EXPECT_FALSE(app.host.writes[0].confirm);

  // The test host has not been told to handle this action, so the export is refused and a warning
  // is logged. Once the action is in handled, the same call logs nothing.
  std::string log = runtime::capture_log([&] { inspector_send_io_events(*inspector, surface.surface); });
  EXPECT_THAT(log, HasSubstr("warning(inspector_terminal_io): application runtime does not support exporting "
                             "terminal IO events"));
  app.host.handled.insert(PLINKET_ACTION_EXPORT_IO_EVENTS);
  log = runtime::capture_log([&] { inspector_send_io_events(*inspector, surface.surface); });
  EXPECT_EQ(log, "");
  EXPECT_EQ(app.host.tags().back(), PLINKET_ACTION_EXPORT_IO_EVENTS);
}

TEST(KeyEventTextTest, TheUnidentifiedKeysColour) {
  EXPECT_EQ(inspector_key_color(input::Key::unidentified), IM_COL32(229, 114, 114, 255));
}

TEST(KeyEventTextTest, PtyBytesByKind) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  // Control bytes, space and DEL come out in hex with a space after them, which separates them
  // from what follows. Escape is named, and other printable bytes stay as they are.
  const Case cases[] = {
      {"\r", "0xD "},
      {" ", "0x20 "},
      {"\x1b[A", "ESC [A"},
      {"\x7f", "0x7F "},
  };
  for (const Case& c : cases) {
    char out[256];
    inspector_pty_text({reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}, out, sizeof out);
    EXPECT_EQ(std::string_view(out), c.text);
  }
  // Output that does not fit is cut: four bytes hold three characters and the terminating zero.
  char small[4];
  inspector_pty_text({reinterpret_cast<const uint8_t*>("abcdef"), 6}, small, sizeof small);
  EXPECT_EQ(std::string_view(small), "abc");
}

}  // namespace
}  // namespace plinket::inspector
