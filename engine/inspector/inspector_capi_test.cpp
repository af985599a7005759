/*
 * Calls the inspector's C functions on a test app's surface and checks what reaches Dear ImGui,
 * the surface and the host. Input calls queue events, so a test checks the queue size or runs
 * apply() before it reads the resulting state. Redraw requests are counted from the actions the
 * host received, attach and detach reports from the io mailbox. The fixture creates the inspector
 * before each test and frees it afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/inspector/inspector_surface.h"
#include "engine/plinket.h"
#include "engine/runtime/runtime_test_util.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {
namespace {

using ::testing::ElementsAre;
using runtime::TestApp;
using runtime::TestSurface;

struct CapiFixture : ::testing::Test {
  TestApp app;
  TestSurface surface{app};
  plinket_inspector_t inspector = plinket_surface_inspector(&surface.surface);

  // Runs before the members are destroyed, so the surface still exists. A test may have freed the
  // inspector already; this call then has to do nothing.
  ~CapiFixture() override { plinket_inspector_free(&surface.surface); }

  ImGuiIO& io() {
    // GetIO and GetStyle use the current context, so tests that read the style call io() first.
    ImGui::SetCurrentContext(static_cast<InspectorHandle*>(inspector)->ui);
    return ImGui::GetIO();
  }
  void apply() { dcimgui::input_queue_apply(io()); }
  bool down(dcimgui::Key key) { return io().KeysDown[dcimgui::key_index(key)]; }
  size_t redraws() const {
    size_t count = 0;
    for (int tag : app.host.tags()) count += tag == PLINKET_ACTION_RENDER_INSPECTOR;
    return count;
  }

  // Inspector-present reports the io thread was sent, in order.
  std::vector<bool> io_reports() {
    std::vector<bool> out;
    // Popping empties the mailbox: a second call would see newer messages only.
    while (auto message = mailbox_pop(&surface.io_mailbox)) {
      if (message->tag == termio::TermioMessageTag::inspector_attached) {
        out.push_back(termio::termio_message_payload<bool>(*message));
      }
      runtime::termio_message_deinit(*message);
    }
    return out;
  }
};

TEST_F(CapiFixture, CreationAttachesTheStateOnceAndFreeingDetachesIt) {
  ASSERT_NE(inspector, nullptr);
  EXPECT_EQ(plinket_surface_inspector(&surface.surface), inspector);
  Inspector* state = inspector_surface_state(surface.surface);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->next_seq, 1u);
  EXPECT_EQ(state->vt_events.capacity, 2u);
  EXPECT_STREQ(io().BackendPlatformName, "plinket_embedded");
  EXPECT_EQ(io().IniFilename, nullptr);
  EXPECT_TRUE(io().ConfigFlags & ImGuiConfigFlags_IsSRGB);
  EXPECT_EQ(io().Fonts->Fonts.Size, 1);

  // Two creation calls and two frees leave one true and one false, as repeats send no report. The
  // fixture's pointer is not reset, so io() is not used from here on.
  plinket_inspector_free(&surface.surface);
  plinket_inspector_free(&surface.surface);
  EXPECT_EQ(surface.surface.renderer_state.inspector, nullptr);
  EXPECT_EQ(surface.surface.inspector, nullptr);
  EXPECT_THAT(io_reports(), ElementsAre(true, false));
}

TEST_F(CapiFixture, KeysSendTheModifiersFirstAndMapByMeaning) {
  plinket_inspector_key(inspector, PLINKET_INPUT_ACTION_PRESS, uint32_t(input::Key::key_a), PLINKET_INPUT_MODS_SHIFT);
  // Four modifier events and one key event. F13 below has no UI key and queues just the four,
  // which still clear Shift.
  EXPECT_EQ(dcimgui::input_queue_size(io()), 5);
  apply();
  EXPECT_TRUE(down(dcimgui::Key::A));
  EXPECT_TRUE(io().KeyShift);
  plinket_inspector_key(inspector, PLINKET_INPUT_ACTION_RELEASE, uint32_t(input::Key::key_a), PLINKET_INPUT_MODS_SHIFT);
  apply();
  EXPECT_FALSE(down(dcimgui::Key::A));

  plinket_inspector_key(inspector, PLINKET_INPUT_ACTION_PRESS, uint32_t(input::Key::f13), 0);
  EXPECT_EQ(dcimgui::input_queue_size(io()), 4);
  apply();
  EXPECT_FALSE(io().KeyShift);

  struct Case {
    input::Key key;
    dcimgui::Key ui;
  };
  for (Case c : {Case{input::Key::numpad_page_down, dcimgui::Key::PageDown},
                 Case{input::Key::page_down, dcimgui::Key::PageDown},
                 Case{input::Key::numpad_begin, dcimgui::Key::Tab}, Case{input::Key::digit_7, dcimgui::Key::K7},
                 Case{input::Key::f12, dcimgui::Key::F12}, Case{input::Key::numpad_9, dcimgui::Key::Keypad9}}) {
    plinket_inspector_key(inspector, PLINKET_INPUT_ACTION_REPEAT, uint32_t(c.key), 0);
    apply();
    EXPECT_TRUE(down(c.ui)) << dcimgui::key_name(c.ui);
    // Without this release, page_down would pass on the press left by numpad_page_down, as both
    // set the same UI key.
    plinket_inspector_key(inspector, PLINKET_INPUT_ACTION_RELEASE, uint32_t(c.key), 0);
    apply();
  }
}

TEST_F(CapiFixture, PointerScrollAndButtons) {
  plinket_inspector_set_content_scale(inspector, 2.0);
  plinket_inspector_mouse_pos(inspector, 10.5, 20);
  // With 1 as the last argument a tenth counts: 10 becomes 1, -20 becomes -2. With 0, as below, 3
  // stays 3.
  plinket_inspector_mouse_scroll(inspector, 10, -20, 1);
  plinket_inspector_mouse_button(inspector, PLINKET_MOUSE_PRESS, PLINKET_MOUSE_RIGHT, PLINKET_INPUT_MODS_NONE);
  plinket_inspector_mouse_button(inspector, PLINKET_MOUSE_PRESS, PLINKET_MOUSE_UNKNOWN, PLINKET_INPUT_MODS_NONE);
  plinket_inspector_mouse_button(inspector, PLINKET_MOUSE_PRESS, PLINKET_MOUSE_FOUR, PLINKET_INPUT_MODS_NONE);
  // Position, wheel and right button are queued. The other two buttons add nothing, yet all five
  // calls ask for a redraw.
  EXPECT_EQ(dcimgui::input_queue_size(io()), 3);
  apply();
  EXPECT_EQ(io().MousePos.x, 21);
  EXPECT_EQ(io().MousePos.y, 40);
  EXPECT_FLOAT_EQ(io().MouseWheelH, 1);
  EXPECT_FLOAT_EQ(io().MouseWheel, -2);
  EXPECT_TRUE(io().MouseDown[1]);
  EXPECT_EQ(redraws(), 5u);

  io().MouseWheel = io().MouseWheelH = 0;
  plinket_inspector_mouse_scroll(inspector, 1, 3, 0);
  plinket_inspector_mouse_pos(inspector, -1, -1);
  apply();
  EXPECT_EQ(io().MouseWheel, 3);
  EXPECT_EQ(io().MousePos.x, 21) << "the wheel turned where the pointer was";
  // The move waited behind the wheel event for this second pass; -1 at scale 2 gives -2.
  apply();
  EXPECT_EQ(io().MousePos.x, -2);
}

TEST_F(CapiFixture, SizeAndScaleNeverCallTheHostAndScaleFromTheDefaults) {
  plinket_inspector_set_size(inspector, 640, 480);
  plinket_inspector_set_content_scale(inspector, 2.0);
  // Repeating the scale must not compound: a default padding of 8 becomes 16, not 32.
  plinket_inspector_set_content_scale(inspector, 2.0);
  EXPECT_EQ(redraws(), 0u);
  EXPECT_EQ(io().DisplaySize.x, 640);
  EXPECT_EQ(ImGui::GetStyle().WindowPadding.x, ImGuiStyle().WindowPadding.x * 2);
}

TEST_F(CapiFixture, PointerMovesOverTheSurfaceAreKeptWithTheirCell) {
  plinket_surface_mouse_pos(&surface.surface, 25, 45, PLINKET_INPUT_MODS_NONE);
  // A reference into the live state, so the move to -1, -1 below shows through it and clears the
  // pin.
  const runtime::InspectorPointer& pointer = inspector_surface_state(surface.surface)->shared.last_pointer;
  EXPECT_EQ(pointer.x, 25);
  EXPECT_EQ(pointer.y, 45);
  ASSERT_TRUE(pointer.pin);
  EXPECT_EQ(pointer.pin->x, 2);  // cells of 10 x 20 pixels
  EXPECT_EQ(pointer.pin->y, 2);
  plinket_surface_mouse_pos(&surface.surface, -1, -1, PLINKET_INPUT_MODS_NONE);
  EXPECT_FALSE(pointer.pin);
}

TEST(CapiTest, FreeingASurfaceWithoutInspectorDoesNothing) {
  TestApp app;
  TestSurface surface{app};
  plinket_inspector_free(&surface.surface);
  EXPECT_EQ(surface.surface.inspector, nullptr);
}

}  // namespace
}  // namespace plinket::inspector
