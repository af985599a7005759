// When closing asks the user, how the host is asked, and what ending a key
// sequence does with the writes it held back.
#include "engine/runtime/surface_close.h"

#include <gtest/gtest.h>

#include "engine/runtime/runtime_test_util.h"
#include "engine/terminal/terminal_screen_switch.h"

namespace plinket::runtime {
namespace {

// Checks the closing rules and held writes against a test app whose host records the closes and
// actions it receives. The confirmation cases run from a table through the C entry point, and the
// close test follows the callback and then its absence. The key sequence tests build on the same
// fixture: they hold three writes, end the sequence and compare the text left in the io mailbox.
struct SurfaceClose : testing::Test {
  TestApp app;
  TestSurface s{app};

  void mark_prompt(terminal::SemanticPrompt mark) { s.t.terminal.active->cursor.page_row->semantic_prompt = mark; }
};

TEST_F(SurfaceClose, ConfirmationRules) {
  struct Case {
    std::string_view name;
    ConfirmCloseSurface setting;
    bool readonly;
    bool exited;
    terminal::SemanticPrompt mark;
    uint8_t content;  // the cursor's semantic content: 0 output, 1 input, 2 prompt
    bool alternate;
    bool confirm;
  };
  using P = terminal::SemanticPrompt;
  // The cases follow the order in which the function tests its conditions, and several set two
  // that disagree to pin which one wins. The last marks a prompt and still expects a question,
  // because the alternate screen is looked at first.
  const Case cases[] = {
      {"read-only beats false", ConfirmCloseSurface::false_, true, false, P::none, 0, false, true},
      {"read-only beats an exited child", ConfirmCloseSurface::true_, true, true, P::prompt, 2, false, true},
      {"an exited child never asks", ConfirmCloseSurface::always, false, true, P::none, 0, false, false},
      {"always", ConfirmCloseSurface::always, false, false, P::prompt, 2, false, true},
      {"false", ConfirmCloseSurface::false_, false, false, P::none, 0, false, false},
      {"at a marked prompt", ConfirmCloseSurface::true_, false, false, P::prompt, 2, false, false},
      {"at a prompt continuation", ConfirmCloseSurface::true_, false, false, P::prompt_continuation, 1, false, false},
      {"typing a command", ConfirmCloseSurface::true_, false, false, P::none, 1, false, false},
      {"a command running", ConfirmCloseSurface::true_, false, false, P::none, 0, false, true},
      {"a full-screen program", ConfirmCloseSurface::true_, false, false, P::prompt, 2, true, true},
  };
  for (const Case& c : cases) {
    // A new surface for each case keeps flags and a switched screen from leaking into the next
    // one.
    TestSurface surface(app);
    surface.config.confirm_close_surface = c.setting;
    surface.surface.readonly = c.readonly;
    surface.surface.child_exited = c.exited;
    terminal::Terminal& t = surface.t.terminal;
    // The switch comes before the marks below, because it changes which screen active points to;
    // marks set earlier would land on the primary screen.
    if (c.alternate) {
      ASSERT_TRUE(terminal::terminal_switch_screen_mode(t, terminal::AltScreenVariant::alt_screen, true));
    }
    t.active->cursor.page_row->semantic_prompt = c.mark;
    t.active->cursor.semantic_content = c.content;
    EXPECT_EQ(plinket_surface_needs_confirm_quit(&surface.surface), c.confirm) << c.name;
  }
}

// An exited child needs no confirmation, so the host receives one close with confirm false. With
// the callback removed, the second attempt only logs, and the count stays at 1.
TEST_F(SurfaceClose, TheHostDecides) {
  s.surface.child_exited = true;
  EXPECT_TRUE(plinket_surface_process_exited(&s.surface));
  surface_close_via_host(s.surface);
  ASSERT_EQ(app.host.closes.size(), 1u);
  EXPECT_FALSE(app.host.closes[0].confirm);
  app.embedded->runtime.close_surface_cb = nullptr;
  std::string log = capture_log([&] { surface_close_via_host(s.surface); });
  EXPECT_NE(log.find("info(embedded_window): runtime embedder does not support closing a surface"), std::string::npos);
  EXPECT_EQ(app.host.closes.size(), 1u);
}

// Adds one helper that fills the held list and one that reads back what was sent.
struct KeySequenceEnd : SurfaceClose {
  // Three held writes of the three kinds, typed in this order.
  void hold_writes() {
    // Static because a write_static message carries just the pointer, which is read after this
    // function has returned.
    static const uint8_t stable[] = {'b'};
    // The allocator travels with the message, so whoever deinitialises it can free the byte. A
    // failed ASSERT below leaves this helper but not the test that called it.
    auto* owned = static_cast<uint8_t*>(c_allocator().alloc(1, 1));
    owned[0] = 'c';
    const std::string_view a = "a";
    ASSERT_TRUE(surface_hold_write(
        s.surface, termio::termio_message_write_inline(std::span(reinterpret_cast<const uint8_t*>(a.data()), 1))));
    ASSERT_TRUE(surface_hold_write(s.surface, termio::termio_message(termio::TermioMessageTag::write_static,
                                                                     termio::StaticBytes{stable, 1})));
    ASSERT_TRUE(surface_hold_write(s.surface, termio::termio_message(termio::TermioMessageTag::write_owned,
                                                                     termio::OwnedBytes{c_allocator(), owned, 1})));
  }

  // Empties the mailbox, so a second call sees only later messages. The bytes are copied out
  // before the deinit, which frees owned ones. Tags other than static and owned are read as
  // inline.
  std::string sent() {
    std::string out;
    while (auto message = mailbox_pop(&s.io_mailbox)) {
      if (message->tag == termio::TermioMessageTag::write_static) {
        auto bytes = termio::termio_message_payload<termio::StaticBytes>(*message);
        out.append(reinterpret_cast<const char*>(bytes.ptr), bytes.len);
      } else if (message->tag == termio::TermioMessageTag::write_owned) {
        auto bytes = termio::termio_message_payload<termio::OwnedBytes>(*message);
        out.append(reinterpret_cast<const char*>(bytes.ptr), bytes.len);
      } else {
        auto bytes = termio::termio_message_inline_bytes(*message);
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      }
      termio_message_deinit(*message);
    }
    return out;
  }
};

// The inline a, static b and owned c must arrive as abc. Comparing the whole tag list also fails
// on any additional host action.
TEST_F(KeySequenceEnd, HeldWritesGoOutInOrder) {
  hold_writes();
  surface_end_key_sequence(s.surface, false, true);
  EXPECT_EQ(sent(), "abc");
  EXPECT_EQ(s.surface.keys.held_writes.items, nullptr);
  ASSERT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_KEY_SEQUENCE});
  EXPECT_FALSE(app.host.actions[0].action.action.key_sequence.active);
}

TEST_F(KeySequenceEnd, DroppedWritesAreFreed) {
  hold_writes();
  surface_end_key_sequence(s.surface, true, false);
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(s.surface.keys.held_writes.len, 0u);
  EXPECT_NE(s.surface.keys.held_writes.items, nullptr) << "kept for the next sequence";
  // Frees the storage that the first call kept.
  surface_end_key_sequence(s.surface, true, true);
}

// The surface turns read-only after the writes were held, so they must be stopped when they are
// queued, not when they are held.
TEST_F(KeySequenceEnd, AReadOnlySurfaceSendsNothing) {
  hold_writes();
  s.surface.readonly = true;
  surface_end_key_sequence(s.surface, false, true);
  EXPECT_EQ(sent(), "");
}

// With nothing held, the host still gets exactly one key sequence action.
TEST_F(KeySequenceEnd, WithoutASequenceTheHostIsStillTold) {
  surface_end_key_sequence(s.surface, false, false);
  EXPECT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_KEY_SEQUENCE});
}

}  // namespace
}  // namespace plinket::runtime
