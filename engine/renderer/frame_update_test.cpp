/*
 * Drives `renderer_update_frame` against a real terminal and checks what reaches the renderer's
 * hooks. `TestRenderer` ties the two together: a test feeds it bytes or sets fields of the shared
 * state, runs an update, then reads the recorded cell rebuilds and highlights or the renderer's
 * own fields. The cursor style and the background colour are tested directly, without a terminal.
 * Many tests run one update first, because a new render state starts out dirty and would hide what
 * the later change causes.
 */
#include "engine/renderer/frame_update.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/renderer/renderer_test_util.h"
#include "engine/runtime/inspector.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::renderer {
namespace {

using terminal::RenderDirty;

struct FrameUpdateTest : testing::Test {
  // The assertion ends this helper and not the calling test, which goes on with its own checks
  // after a failed update.
  void update(TestRenderer& r, bool blink = true) {
    ASSERT_TRUE(renderer_update_frame(r.renderer, r.state, blink));
  }
};

TEST(CursorStyleTest, DecidesByPreeditPasswordVisibilityFocusAndBlink) {
  struct Case {
    const char* name;
    bool in_viewport;
    bool preedit;
    bool password;
    bool visible;
    bool focused;
    bool blinking;
    bool blink_phase;
    uint8_t shape;
    std::optional<CursorStyle> style;
  };
  using S = CursorStyle;
  // Several rows set more than one condition to show which wins: the first has a preedit and a
  // password prompt but no place in the viewport, so nothing is drawn; the second has both inside
  // the viewport, and the preedit's block beats the lock.
  const Case cases[] = {
      {"off the viewport", false, true, true, true, true, false, true, 1, std::nullopt},
      {"preedit", true, true, true, false, false, true, false, 0, S::block},
      {"password while unfocused", true, false, true, false, false, false, true, 0, S::lock},
      {"hidden by mode 25", true, false, false, false, true, false, true, 1, std::nullopt},
      {"unfocused", true, false, false, true, false, true, false, 0, S::block_hollow},
      {"blink phase off", true, false, false, true, true, true, false, 1, std::nullopt},
      {"blink phase on", true, false, false, true, true, true, true, 1, S::block},
      {"bar", true, false, false, true, true, false, false, 0, S::bar},
      {"underline", true, false, false, true, true, false, false, 2, S::underline},
      {"hollow shape", true, false, false, true, true, false, false, 3, S::block_hollow},
  };
  for (const Case& c : cases) {
    terminal::RenderState state;
    // An empty optional is what stands for a cursor outside the viewport; its coordinates play no
    // part in the style.
    if (c.in_viewport) state.cursor.viewport = terminal::RenderCursorViewport{};
    state.cursor.password_input = c.password;
    state.cursor.visible = c.visible;
    state.cursor.blinking = c.blinking;
    state.cursor.shape = c.shape;
    EXPECT_EQ(frame_cursor_style(state, c.preedit, c.focused, c.blink_phase), c.style) << c.name;
  }
}

TEST(FrameBackgroundColorTest, OpacityBecomesAlphaExceptUnderGlass) {
  config::TestConfig config;
  config.load({{"background-opacity", "0.5"}});
  runtime::RendererDerivedConfig* derived =
      *runtime::renderer_derived_config_init(c_allocator(), config.config);
  // 0.5 * 255 = 127.5, which rounds up to 128.
  EXPECT_EQ(frame_background_color({1, 2, 3}, *derived), (std::array<uint8_t, 4>{1, 2, 3, 128}));
  // The blur is set on the derived config itself, so the opacity stays at 0.5 and the zero alpha
  // can come from the glass alone.
  derived->background_blur.kind = config::BackgroundBlurKind::macos_glass_clear;
  EXPECT_EQ(frame_background_color({1, 2, 3}, *derived)[3], 0);
  derived->background_blur.kind = config::BackgroundBlurKind::macos_glass_regular;
  EXPECT_EQ(frame_background_color({1, 2, 3}, *derived)[3], 0);
  runtime::renderer_derived_config_deinit(derived);
}

TEST_F(FrameUpdateTest, SynchronizedOutputKeepsThePreviousFrame) {
  TestRenderer r(20, 5);
  update(r);
  ASSERT_EQ(r.record.cells.size(), 1u);
  // The mode is set and text follows in one feed: the text is in the terminal, but no rebuild may
  // show it yet.
  r.feed("\x1b[?2026hhello");
  uint32_t releases = r.state.lock_releases.load();
  update(r);
  EXPECT_EQ(r.record.cells.size(), 1u);
  // The early return has to release the mutex as well, and be counted like any other release.
  EXPECT_EQ(r.state.lock_releases.load(), releases + 1);
  r.feed("\x1b[?2026l");
  update(r);
  ASSERT_EQ(r.record.cells.size(), 2u);
  EXPECT_NE(r.record.cells.back().dirty, RenderDirty::false_);
  // The captured rows may begin above the viewport; `rows_above` is the index of the first visible
  // one.
  EXPECT_EQ(r.renderer.render_state.row_list.cells[r.renderer.render_state.rows_above].raw[0].codepoint(),
            'h');
  EXPECT_TRUE(r.term.terminal().flags.search_dirty);
}

TEST_F(FrameUpdateTest, CopiesTheInspectorsOverlaysUnderTheMutex) {
  TestRenderer r(20, 5);
  runtime::Inspector inspector;
  inspector.overlay_features = runtime::kInspectorOverlaySemanticPrompts;
  r.state.inspector = &inspector;
  update(r);
  EXPECT_EQ(r.renderer.inspector_overlays, runtime::kInspectorOverlaySemanticPrompts);
  // The overlays are copied afresh on each update, so detaching the inspector must bring them back
  // to zero.
  r.state.inspector = nullptr;
  update(r);
  EXPECT_EQ(r.renderer.inspector_overlays, 0);
}

TEST_F(FrameUpdateTest, OutputThatAddsARowScrollsToTheBottom) {
  TestRenderer r(20, 3, {{"scroll-to-bottom", "output"}});
  // Ten line feeds from the first row end on the eleventh, so 11 rows exist and the bottom offset
  // is 11 - 3 = 8.
  for (int i = 0; i < 10; ++i) r.feed("line\r\n");
  update(r);
  terminal::Screen& screen = *r.term.terminal().active;
  // Takes the mutex as any user of the terminal outside an update must. The value field is
  // unsigned, so two rows up is passed as the wrapped -2.
  auto scroll_up = [&] {
    futex_mutex_lock(&r.mutex);
    terminal::viewport_scroll(
        screen, {.tag = terminal::ScreenScrollTag::delta_row, .value = static_cast<uint64_t>(-2)});
    futex_mutex_unlock(&r.mutex);
  };
  scroll_up();
  // A carriage return and text rewrite the last row without adding one: the mark stays equal and
  // the offset remains 8 - 2 = 6.
  r.feed("\rrewritten");
  update(r);
  EXPECT_NE(screen.pages.viewport_kind, terminal::ViewportKind::active);
  EXPECT_EQ(r.renderer.scrollbar.offset, r.renderer.scrollbar.total - r.renderer.scrollbar.len - 2);
  EXPECT_TRUE(r.renderer.marks.scrollbar_pending);
  // The line feed adds a twelfth row, which moves the mark; the offset becomes 12 - 3 = 9.
  r.feed("\r\nnew row");
  update(r);
  EXPECT_EQ(screen.pages.viewport_kind, terminal::ViewportKind::active);
  EXPECT_EQ(r.renderer.scrollbar.offset, r.renderer.scrollbar.total - r.renderer.scrollbar.len);
}

TEST_F(FrameUpdateTest, TheLinkModifierOverAnOsc8LinkMarksEveryVisibleCellOfIt) {
  TestRenderer r(30, 3);
  // The same id and URI on the second row; a link without id is another.
  r.feed(
      "\x1b]8;id=x;http://a\x1b\\link\x1b]8;;\x1b\\ x \x1b]8;;http://a\x1b\\bb\x1b]8;;\x1b\\\r\n"
      "\x1b]8;id=x;http://a\x1b\\li\x1b]8;;\x1b\\");
  // Column 1 of row 0, inside the first link. The two cells with the same URI but no id must stay
  // out of the result, while those on the second row belong to it.
  r.state.pointer = runtime::PointerCell{1, 0};
  r.state.mods = input::kModCommandClick;
  update(r);
  std::vector<LinkCell> expected{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}};
  EXPECT_EQ(r.last_cells().hovered, expected);

  // One modifier too many: the comparison is for equality, not for the link modifier being among
  // those held.
  r.state.mods = input::kModCommandClick | input::kModShift;
  update(r);
  EXPECT_TRUE(r.last_cells().hovered.empty());
}

TEST_F(FrameUpdateTest, ConfiguredLinksHighlightUnderThePointerWithTheirModifiers) {
  TestRenderer r(40, 3);
  r.feed("see https://example.com/x now");
  r.state.mods = input::kModCommandClick;
  r.state.pointer = runtime::PointerCell{10, 0};
  update(r);
  std::vector<LinkCell> url;
  // The match follows four cells of text and is 21 characters long, so it covers columns 4 to 24.
  for (uint16_t x = 4; x < 25; ++x) url.push_back({x, 0});
  EXPECT_EQ(r.last_cells().hovered, url);

  r.state.pointer = runtime::PointerCell{1, 0};  // off the match
  update(r);
  EXPECT_TRUE(r.last_cells().hovered.empty());
  // Back over the match, so that the missing modifier is the one reason left for an empty result.
  r.state.pointer = runtime::PointerCell{10, 0};
  r.state.mods = 0;
  update(r);
  EXPECT_TRUE(r.last_cells().hovered.empty());
}

TEST_F(FrameUpdateTest, SearchResultsBecomeHighlightsWhenTheyChange) {
  TestRenderer r(20, 3);
  // Uses up the initial dirty state; from here on the flag alone can trigger the highlights.
  update(r);
  r.renderer.search_selected_match = runtime::SearchMatches{};
  r.renderer.search_matches = runtime::SearchMatches{};
  r.renderer.marks.search_highlights_dirty = true;
  update(r);
  // Pairs of tag and number of matches. Both results are empty, yet the hook is called for each,
  // the selected match first.
  std::vector<std::pair<uint8_t, size_t>> expected{{1, 0}, {0, 0}};
  EXPECT_EQ(r.record.highlights, expected);
  EXPECT_FALSE(r.renderer.marks.search_highlights_dirty);
  // The flag is cleared and the screen is clean, so the hook is not called and the record stays at
  // two entries.
  update(r);  // nothing changed
  EXPECT_EQ(r.record.highlights.size(), 2u);
}

TEST_F(FrameUpdateTest, PreeditIsCopiedForTheRebuild) {
  TestRenderer r(20, 3);
  // The renderer state points at this array and does not own it, so it has to outlive the update.
  std::array<runtime::PreeditCell, 2> preedit{{{0x65e5, true}, {'a', false}}};
  r.state.preedit = preedit.data();
  r.state.preedit_len = preedit.size();
  update(r);
  EXPECT_TRUE(r.last_cells().preedit_present);
  EXPECT_EQ(r.last_cells().preedit_len, 2u);
  // The preedit forces the block, whatever shape the terminal asks for.
  EXPECT_EQ(r.last_cells().cursor_style, CursorStyle::block);
}

TEST_F(FrameUpdateTest, TheRenderStateStartsAfreshEveryHundredThousandUpdates) {
  TestRenderer r(20, 3);
  r.feed("abc");
  update(r);
  update(r);
  EXPECT_EQ(r.record.cells.back().dirty, RenderDirty::false_);
  // One below the limit: the next update raises the count to the limit and keeps the state, and
  // the one after that finds the limit reached and starts over.
  r.renderer.frame_count = kRenderStateRefreshFrames - 1;
  update(r);
  EXPECT_EQ(r.record.cells.back().dirty, RenderDirty::false_);
  update(r);
  EXPECT_EQ(r.record.cells.back().dirty, RenderDirty::full);
  // The count is reset to zero and then raised by the same update.
  EXPECT_EQ(r.renderer.frame_count, 1u);
}

TEST_F(FrameUpdateTest, CustomShaderColoursFollowTheRenderState) {
  TestRenderer r(20, 3, {{"custom-shader", "/x.glsl"}, {"cursor-text", "#ff0000"}});
  r.feed("\x1b[5 q");  // blinking bar
  update(r);
  // A reference, so the checks after the second update see the new values.
  const CustomShaderColors& colors = r.renderer.shader_colors;
  EXPECT_EQ(colors.current_cursor_style, 2);
  ASSERT_TRUE(colors.cursor_text);
  EXPECT_EQ((*colors.cursor_text)[0], 1.0f);
  // Palette colours carry no alpha of their own; the conversion makes them opaque.
  EXPECT_EQ(colors.palette[1][3], 1.0f);
  // A steady block, then a printed character: the character makes the render state dirty, without
  // which the shader colours would not be refreshed.
  r.feed("\x1b[2 qx");
  update(r);
  EXPECT_EQ(colors.previous_cursor_style, 2);
  EXPECT_EQ(colors.current_cursor_style, 0);
}

TEST_F(FrameUpdateTest, AnUnchangedScreenUpdatesWithoutAllocating) {
  FailingAllocator counted;
  {
    TestRenderer r(80, 24, {}, counted.allocator());
    r.feed("$ ls\r\nfile\r\n$ ");
    // Two updates to warm up: the buffers reach the size this screen needs before the count is
    // taken.
    update(r);
    update(r);
    size_t allocations = counted.allocations;
    // Fifty rounds, so that an allocation made just now and then would show up as well.
    for (int i = 0; i < 50; ++i) update(r);
    EXPECT_EQ(counted.allocations, allocations);
  }
  // Checked outside the scope, once the renderer is destroyed: whatever is still live would be a
  // leak.
  EXPECT_EQ(counted.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::renderer
