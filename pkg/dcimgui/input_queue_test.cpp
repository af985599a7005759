/*
 * Checks how queued input is spread over frames. The queue tests add a run of events, call
 * input_queue_apply once for each simulated frame and compare the io state after each pass. No
 * real frame is ever started, so nothing resets wheel sums or typed characters between passes. The
 * last test needs no context and covers the two C constructors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pkg/dcimgui/dcimgui.h"

namespace dcimgui {
namespace {

struct ContextFixture : ::testing::Test {
  // Declaration order matters: GetIO needs the context that the member before it has created.
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();

  ContextFixture() { EXPECT_TRUE(input_queue_install(io)); }
  ~ContextFixture() override {
    // The io belongs to the context, so the queue has to go before the context is destroyed.
    input_queue_uninstall(io);
    ImGui::DestroyContext(context);
  }
};

TEST_F(ContextFixture, PressAndReleaseInOneFrameTakeTwoFrames) {
  input_queue_apply(io);  // nothing queued
  add_mouse_pos_event(io, 1, 2);
  add_mouse_button_event(io, 0, true);
  add_mouse_button_event(io, 0, false);
  // The move and the press apply; the release would change button 0 a second time, so it stays as
  // the one event left.
  input_queue_apply(io);
  EXPECT_TRUE(io.MouseDown[0]);
  EXPECT_EQ(io.MousePos.x, 1);
  EXPECT_EQ(input_queue_size(io), 1);
  input_queue_apply(io);
  EXPECT_FALSE(io.MouseDown[0]);
  EXPECT_EQ(input_queue_size(io), 0);
}

// A move queued behind a press or a wheel waits a frame, so each is read
// where it was made.
TEST_F(ContextFixture, APressOrAWheelIsReadWhereItWasMade) {
  add_mouse_pos_event(io, 1, 2);
  add_mouse_button_event(io, 0, true);
  add_mouse_pos_event(io, 1, 2);  // where it already is
  add_mouse_pos_event(io, 30, 40);
  add_mouse_wheel_event(io, 0, 1);
  add_mouse_pos_event(io, 50, 60);
  add_mouse_button_event(io, 0, false);
  // The first pass takes the move to 1,2, the press and the move that changes nothing, then stops
  // at 30,40. The second takes that move and the wheel step and stops at 50,60. The third takes
  // the rest.
  input_queue_apply(io);
  EXPECT_TRUE(io.MouseDown[0]);
  EXPECT_EQ(io.MousePos.x, 1);
  input_queue_apply(io);
  EXPECT_EQ(io.MousePos.x, 30);
  EXPECT_EQ(io.MouseWheel, 1);
  input_queue_apply(io);
  EXPECT_EQ(io.MousePos.x, 50);
  EXPECT_FALSE(io.MouseDown[0]);
  EXPECT_EQ(input_queue_size(io), 0);
}

TEST_F(ContextFixture, KeysSetTheirSlotAndTheModifiers) {
  add_key_event(io, Key::RightShift, true);
  add_key_event(io, Key::A, true);
  add_mouse_wheel_event(io, 1, -2);
  add_mouse_wheel_event(io, 1, -2);
  // The two keys use different slots, so both change in one pass. The wheel steps add up: 1 + 1 =
  // 2 across and -2 - 2 = -4 down.
  input_queue_apply(io);
  EXPECT_TRUE(io.KeysDown[key_index(Key::A)]);
  EXPECT_TRUE(io.KeyShift);
  EXPECT_FALSE(io.KeyCtrl);
  EXPECT_EQ(io.KeyMap[ImGuiKey_A], key_index(Key::A));
  EXPECT_EQ(io.MouseWheelH, 2);
  EXPECT_EQ(io.MouseWheel, -4);
}

// The library reads a frame's text before its keys, and with the frame's
// modifiers: a frame takes text or key and button changes, in order.
TEST_F(ContextFixture, TextKeepsItsPlaceAmongKeysAndButtons) {
  add_text_event(io, "a\xC3\xA9");
  add_key_event(io, Key::LeftCtrl, true);
  add_key_event(io, Key::A, true);
  add_key_event(io, Key::A, false);
  add_key_event(io, Key::LeftCtrl, false);
  add_text_event(io, "5");
  add_mouse_button_event(io, 0, true);
  // One row for each pass. Text ends at the Ctrl press, the presses end at the release of A, the
  // two releases end at the "5", and the "5" holds back the button.
  struct Frame {
    std::vector<ImWchar> text;
    bool ctrl, a, button;
  } frames[] = {
      {{'a', 0xE9}, false, false, false},
      {{}, true, true, false},
      {{}, false, false, false},
      {{'5'}, false, false, false},
      {{}, false, false, true},
  };
  for (const Frame& frame : frames) {
    // Cleared by hand, so that each comparison sees only the characters of its own pass.
    io.InputQueueCharacters.resize(0);
    input_queue_apply(io);
    EXPECT_EQ(std::vector<ImWchar>(io.InputQueueCharacters.begin(), io.InputQueueCharacters.end()), frame.text);
    EXPECT_EQ(io.KeyCtrl, frame.ctrl);
    EXPECT_EQ(io.KeysDown[key_index(Key::A)], frame.a);
    EXPECT_EQ(io.MouseDown[0], frame.button);
  }
  EXPECT_EQ(input_queue_size(io), 0);
}

TEST_F(ContextFixture, ButtonsOutsideTheLibrarysFiveAreDropped) {
  // One number just past the last button and one below zero, to try both ends of the range.
  add_mouse_button_event(io, 5, true);
  add_mouse_button_event(io, -1, true);
  EXPECT_EQ(input_queue_size(io), 0);
}

TEST(DcimguiConstructors, GiveTheLibraryDefaults) {
  ImFontConfig config;
  // Changed from the default first, so a constructor call that wrote nothing would fail the test.
  config.SizePixels = 99;
  ImFontConfig_ImFontConfig(&config);
  EXPECT_EQ(config.SizePixels, ImFontConfig().SizePixels);
  EXPECT_TRUE(config.FontDataOwnedByAtlas);
  ImGuiStyle style;
  style.WindowPadding = ImVec2(50, 50);
  ImGuiStyle_ImGuiStyle(&style);
  EXPECT_EQ(style.WindowPadding.x, ImGuiStyle().WindowPadding.x);
}

}  // namespace
}  // namespace dcimgui
