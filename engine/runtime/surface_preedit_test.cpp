// The input method's composition as the renderer gets it, and the
// modifiers the host's input method may use.
#include "engine/runtime/surface_preedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/surface_mouse_test_util.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_text.h"

namespace plinket::runtime {
namespace {

// A configured surface whose composition can be read back as text. Its destructor frees the cells
// the last call left, while the surface and its allocator still exist.
struct TextSurface {
  TestApp app;
  TestSurface s{app};
  config::TestConfig record;

  explicit TextSurface(std::initializer_list<std::string_view> arguments) { s.configure(record, arguments); }
  ~TextSurface() { surface_preedit_free(s.surface); }

  // Each cell as its codepoint, "+" after a wide one; "none" for no preedit.
  std::string cells() const {
    const RendererState& state = s.surface.renderer_state;
    if (state.preedit == nullptr) return "none";
    std::string out;
    for (uint32_t i = 0; i < state.preedit_len; ++i) {
      out += std::to_string(state.preedit[i].codepoint);
      if (state.preedit[i].wide) out += "+";
      out += " ";
    }
    return out;
  }
};

TEST(SurfacePreedit, CompositionCells) {
  struct Case {
    const char* text;
    size_t len;
    std::string cells;
  };
  // The first ideograph's 3 bytes give the one codepoint 28450, marked + as it takes two columns.
  const Case cases[] = {
      {"ab", 2, "97 98 "},
      {"\xe6\xbc\xa2\xe5\xad\x97", 6, "28450+ 23383+ "},  // two CJK ideographs
      {"e\xcc\x81", 3, "101 "},                           // the combining acute accent is dropped
      {"\xcc\x81\xcc\x80", 4, "none"},                    // only zero-width marks: nothing drawn
      {"ab", 0, "none"},                                  // a length of 0 clears
      {nullptr, 0, "none"},
  };
  for (const Case& c : cases) {
    TextSurface t({});
    // An x is shown first, so "none" proves that the old composition was cleared and not merely
    // that none was set.
    plinket_surface_preedit(&t.s.surface, "x", 1);
    EXPECT_EQ(t.cells(), "120 ");
    // The first call raised the flag as well; lowering it makes the check below speak for the
    // second call alone.
    t.s.surface.renderer_state.preedit_changed = false;
    plinket_surface_preedit(&t.s.surface, c.text, c.len);
    EXPECT_EQ(t.cells(), c.cells) << c.text;
    EXPECT_TRUE(t.s.surface.renderer_state.preedit_changed) << c.text;
  }
}

// The byte 0xff never occurs in UTF-8. The old x is freed before the new text is checked, so it
// does not stay on screen.
TEST(SurfacePreedit, InvalidUtf8ClearsAndIsLogged) {
  TextSurface t({});
  plinket_surface_preedit(&t.s.surface, "x", 1);
  std::string log = capture_log([&] { plinket_surface_preedit(&t.s.surface, "\xff", 1); });
  EXPECT_EQ(t.cells(), "none");
  EXPECT_NE(log.find("error(embedded_window): error in preedit callback err=error.InvalidUtf8"),
            std::string::npos)
      << log;
}

TEST(SurfacePreedit, ComposingClearsTheSelectionAndTellsTheHost) {
  MouseSurface m;
  m.feed("some words");
  ASSERT_TRUE(surface_set_selection(m.s, terminal::selection_untracked(m.pin(0, 0), m.pin(3, 0), false)));
  // Drops what setting the selection itself may have reported, so the list holds just what
  // composing causes.
  m.app.host.actions.clear();
  plinket_surface_preedit(&m.s, "x", 1);
  EXPECT_EQ(m.selected(), "none");
  EXPECT_EQ(m.app.host.tags(), std::vector<int>{PLINKET_ACTION_SELECTION_CHANGED});
  // This test does not use TextSurface, whose destructor frees the composition, so it clears the x
  // itself.
  plinket_surface_preedit(&m.s, nullptr, 0);
}

TEST(SurfacePreedit, OutOfMemoryLeavesNoPreedit) {
  TextSurface t({});
  plinket_surface_preedit(&t.s.surface, "x", 1);
  FailingAllocator failing;
  failing.fail_index = 0;
  t.s.surface.allocator = failing.allocator();
  // The x goes before the cells for "abc" are allocated, so the failure leaves nothing to fall
  // back on.
  EXPECT_EQ(surface_set_preedit(t.s.surface, "abc").error(), Error::OutOfMemory);
  t.s.surface.allocator = c_allocator();
  EXPECT_EQ(t.cells(), "none");
}

TEST(SurfaceText, TranslationModsByOptionAsAlt) {
  struct Case {
    const char* argument;
    uint32_t mods;
    uint32_t expected;
  };
  constexpr uint32_t kAlt = PLINKET_INPUT_MODS_ALT;
  constexpr uint32_t kRight = PLINKET_INPUT_MODS_ALT_RIGHT;
  // Alt is taken out of the mask where it acts as alt, and the other bits pass through. With left,
  // alt alone means the left key and gives 0, while alt with the right bit is the right key and
  // stays. The right bit itself is kept even when alt goes: kAlt | kRight under right gives
  // kRight.
  const Case cases[] = {
      {"--macos-option-as-alt=false", kAlt, kAlt},
      {"--macos-option-as-alt=true", kAlt | kRight | 0x1, kRight | 0x1},
      {"--macos-option-as-alt=left", kAlt | kRight, kAlt | kRight},
      {"--macos-option-as-alt=left", kAlt, 0},
      {"--macos-option-as-alt=right", kAlt, kAlt},
      {"--macos-option-as-alt=right", kAlt | kRight, kRight},
      // Unset: every XKB layout lets alt act as alt.
      {"--font-size=12", kAlt | 0x2, 0x2},
  };
  for (const Case& c : cases) {
    TextSurface t({c.argument});
    plinket_input_mods_e out =
        plinket_surface_key_translation_mods(&t.s.surface, static_cast<plinket_input_mods_e>(c.mods));
    EXPECT_EQ(static_cast<uint32_t>(out), c.expected) << c.argument << " " << c.mods;
  }
}

}  // namespace
}  // namespace plinket::runtime
