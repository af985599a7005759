// Surface messages handled on the main thread, posted as the surface's
// threads post them and delivered by the tick: what reaches the host, what
// reaches the program and what is printed into the terminal.
#include "engine/runtime/surface_handle_message.h"

#include <gtest/gtest.h>

#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/terminal_print_message.h"

namespace plinket::runtime {
namespace {

// Nanoseconds in a millisecond, since the test clock g_test_now_ns counts in nanoseconds.
constexpr uint64_t kMs = 1'000'000;

// The active rows' text, trailing blanks dropped, joined by line feeds.
std::string screen_text(Surface& surface) {
  // Each probed row holds its text, then a '|' and further details such as "styled", so the text
  // is cut at the first '|'. A row that itself shows that character would be cut short.
  terminal::ProbeState state = terminal::probe_state(*surface.terminal);
  std::string out;
  for (const std::string& row : state.rows) {
    std::string text = row.substr(0, row.find('|'));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Blank rows below the last text collapse into its single line feed, while blank rows above or
    // between texts stay. A wholly blank screen therefore gives "\n", not an empty string.
    out += text + "\n";
  }
  while (out.size() >= 2 && out.ends_with("\n\n")) out.pop_back();
  return out;
}

// A message with just its tag set; tests fill in the members that tag uses.
SurfaceMessage tagged(SurfaceMessageTag tag) {
  SurfaceMessage message;
  message.tag = tag;
  return message;
}

// An app with a fake host that records its actions and closes, and one surface of 60 columns. The
// app is declared first because the surface is built from it, and so it is also destroyed last.
struct SurfaceMessages : testing::Test {
  TestApp app;
  TestSurface s{app, 60, 12};

  // Posts the message and runs one tick, so the handler has finished by the time this returns. The
  // message is taken by const reference, which lets tests deliver the same one again.
  void deliver(const SurfaceMessage& message) {
    s.post(message);
    app.tick();
  }
};

// Bells at 0, 50 and 150 ms: the second is dropped, and the third rings because it is 150 ms after
// the first, the last one that rang.
TEST_F(SurfaceMessages, BellsAreOnePerHundredMilliseconds) {
  deliver(tagged(SurfaceMessageTag::ring_bell));
  g_test_now_ns += 50 * kMs;
  deliver(tagged(SurfaceMessageTag::ring_bell));
  EXPECT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_RING_BELL});
  g_test_now_ns += 100 * kMs;
  deliver(tagged(SurfaceMessageTag::ring_bell));
  EXPECT_EQ(app.host.tags(), (std::vector<int>{PLINKET_ACTION_RING_BELL, PLINKET_ACTION_RING_BELL}));
}

// Covers a stop before any start, a normal pair, a repeated stop and a second pair.
TEST_F(SurfaceMessages, CommandsFinishOnlyAfterTheyStarted) {
  SurfaceMessage stop = tagged(SurfaceMessageTag::stop_command);
  stop.exit_code = std::nullopt;
  deliver(stop);
  EXPECT_TRUE(app.host.actions.empty());
  deliver(tagged(SurfaceMessageTag::start_command));
  g_test_now_ns += 7 * kMs;
  deliver(stop);
  ASSERT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_COMMAND_FINISHED});
  // A command that ended without a known exit code reaches the host as -1.
  EXPECT_EQ(app.host.actions[0].action.action.command_finished.exit_code, -1);
  EXPECT_EQ(app.host.actions[0].action.action.command_finished.duration_ns, 7 * kMs);
  deliver(stop);
  EXPECT_EQ(app.host.actions.size(), 1u) << "the command ended once";
  deliver(tagged(SurfaceMessageTag::start_command));
  stop.exit_code = 3;
  // The clock has not moved since the start, so this command lasted 0 ns, and it is reported all
  // the same.
  deliver(stop);
  EXPECT_EQ(app.host.actions[1].action.action.command_finished.exit_code, 3);
}

// The first title is both stored on the surface and sent to the host. Once the configuration has
// one, a new title changes neither, so the old one stays stored.
TEST_F(SurfaceMessages, TitlesUnlessTheConfigurationSetsOne) {
  SurfaceMessage title = tagged(SurfaceMessageTag::set_title);
  std::strcpy(title.title.data(), "vim notes.txt");
  deliver(title);
  ASSERT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_SET_TITLE});
  EXPECT_EQ(app.host.actions[0].text, "vim notes.txt");
  EXPECT_STREQ(s.surface.title, "vim notes.txt");
  s.config.title = "configured";
  std::strcpy(title.title.data(), "other");
  deliver(title);
  EXPECT_EQ(app.host.actions.size(), 1u);
  EXPECT_STREQ(s.surface.title, "vim notes.txt");
}

// written() yields what was sent since it was last called, so each check sees just the newest
// reply.
TEST_F(SurfaceMessages, TitleReportsAnswerTheStoredTitle) {
  std::string log = capture_log([&] { deliver(tagged(SurfaceMessageTag::report_title)); });
  EXPECT_NE(log.find("info(surface): report_title requested, but disabled via config"), std::string::npos);
  EXPECT_EQ(s.written(), "") << "title-report is off by default";
  s.config.title_report = true;
  deliver(tagged(SurfaceMessageTag::report_title));
  // The surface has no title yet, so the reply is the bare prefix and terminator around an empty
  // text.
  EXPECT_EQ(s.written(), "\x1b]l\x1b\\");
  ASSERT_TRUE(surface_set_title(s.surface, std::string(50, 't')));
  deliver(tagged(SurfaceMessageTag::report_title));
  EXPECT_EQ(s.written(), "\x1b]l" + std::string(50, 't') + "\x1b\\");
  // The setting is still on here, so the silence comes from the read-only flag alone.
  s.surface.readonly = true;
  deliver(tagged(SurfaceMessageTag::report_title));
  EXPECT_EQ(s.written(), "") << "a read-only surface sends nothing";
}

TEST_F(SurfaceMessages, TextsReachTheHostWithANul) {
  // The two lengths take both paths of with_c_string. With 12 the JSON is 20 bytes and fits the
  // 256-byte stack buffer; with 300 it is 308 and has to be allocated. The directory texts are 21
  // and 309 bytes.
  for (size_t len : {size_t{12}, size_t{300}}) {
    SurfaceMessage status = tagged(SurfaceMessageTag::program_status);
    std::string json = "{\"s\":\"" + std::string(len, 'a') + "\"}";
    // The handler releases this copy, so the test must not.
    status.data = message_data_copy(c_allocator(), json).value();
    deliver(status);
    SurfaceMessage pwd = tagged(SurfaceMessageTag::pwd_change);
    pwd.data = message_data_copy(c_allocator(), "/home/me/" + std::string(len, 'p')).value();
    deliver(pwd);
    ASSERT_EQ(app.host.actions.size(), 2u);
    EXPECT_EQ(app.host.actions[0].action.tag, PLINKET_ACTION_PROGRAM_STATUS);
    EXPECT_EQ(app.host.actions[0].text, json);
    EXPECT_EQ(app.host.actions[1].action.tag, PLINKET_ACTION_PWD);
    EXPECT_EQ(app.host.actions[1].text, "/home/me/" + std::string(len, 'p'));
    app.host.actions.clear();
  }
}

// Uneven paddings, 2 and 3 points left and right, would show up a side counted twice or left out.
TEST_F(SurfaceMessages, ResizeRequestsAreWidenedAndInPoints) {
  s.config.vt_window_resize_allowed = true;
  s.config.padding = PaddingSides{.top = 1, .bottom = 1, .left = 2, .right = 3};
  s.surface.content_scale = ContentScale{2, 2};
  struct Case {
    uint16_t rows;
    uint16_t columns;
    uint32_t width;
    uint32_t height;
  };
  // Cells are 10 by 20 pixels; paddings double at scale 2.
  const Case cases[] = {
      {3, 5, (10 * 40 + 4 + 6) / 2, (20 * 10 + 2 + 2) / 2},
      {30, 0, 0, (20 * 30 + 4) / 2},
      {0, 81, (10 * 81 + 10 + 1) / 2, 0},
  };
  for (const Case& c : cases) {
    SurfaceMessage resize = tagged(SurfaceMessageTag::resize_window);
    resize.window_size = {c.rows, c.columns};
    deliver(resize);
    ASSERT_EQ(app.host.actions.size(), 1u);
    EXPECT_EQ(app.host.actions[0].action.action.resize_window.width, c.width) << c.columns;
    EXPECT_EQ(app.host.actions[0].action.action.resize_window.height, c.height) << c.rows;
    app.host.actions.clear();
  }
  // The setting is checked before the size is looked at, so the message needs no window_size.
  s.config.vt_window_resize_allowed = false;
  SurfaceMessage resize = tagged(SurfaceMessageTag::resize_window);
  std::string log = capture_log([&] { deliver(resize); });
  EXPECT_NE(log.find("info(surface): resize_window requested, but disabled via config"), std::string::npos);
  EXPECT_TRUE(app.host.actions.empty());
}

// Four messages but two actions: the first matches the flag's initial state and the third repeats
// the second.
TEST_F(SurfaceMessages, PasswordInputOnlyWhenItChanges) {
  deliver(surface_message_flag(SurfaceMessageTag::password_input, false));
  EXPECT_TRUE(app.host.actions.empty());
  deliver(surface_message_flag(SurfaceMessageTag::password_input, true));
  deliver(surface_message_flag(SurfaceMessageTag::password_input, true));
  deliver(surface_message_flag(SurfaceMessageTag::password_input, false));
  ASSERT_EQ(app.host.tags(), (std::vector<int>{PLINKET_ACTION_SECURE_INPUT, PLINKET_ACTION_SECURE_INPUT}));
  EXPECT_EQ(app.host.actions[0].action.action.secure_input, PLINKET_FLAG_ON);
  EXPECT_EQ(app.host.actions[1].action.action.secure_input, PLINKET_FLAG_OFF);
  EXPECT_EQ(s.t.terminal.flags.password_input, 0u);
}

// A kind of 0 passes its number through, up to 255. A kind of 2 gives 9 minus the number, so 10
// becomes -1 and 12 becomes -3. The last two cases, a number past the range and another kind, must
// send nothing.
TEST_F(SurfaceMessages, ColourChangesByKind) {
  struct Case {
    uint8_t kind;
    uint8_t number;
    std::optional<int32_t> sent;
  };
  const Case cases[] = {{0, 4, 4}, {0, 255, 255}, {2, 10, -1}, {2, 11, -2}, {2, 12, -3}, {2, 13, std::nullopt},
                        {1, 0, std::nullopt}};
  for (const Case& c : cases) {
    SurfaceMessage change = tagged(SurfaceMessageTag::color_change);
    change.color_change = ColorChange{c.kind, c.number, 1, 2, 3};
    deliver(change);
    if (!c.sent) {
      EXPECT_TRUE(app.host.actions.empty()) << int(c.kind) << " " << int(c.number);
      continue;
    }
    ASSERT_EQ(app.host.actions.size(), 1u);
    const plinket_action_color_change_s& sent = app.host.actions[0].action.action.color_change;
    EXPECT_EQ(sent.kind, *c.sent);
    EXPECT_EQ(sent.g, 2);
    app.host.actions.clear();
  }
}

// Messages that turn into one action each without a configuration check. The actions are compared
// in the order the messages were delivered.
TEST_F(SurfaceMessages, PassThroughActions) {
  SurfaceMessage shape = tagged(SurfaceMessageTag::set_mouse_shape);
  shape.mouse_shape = 8;
  deliver(shape);
  SurfaceMessage health = tagged(SurfaceMessageTag::renderer_health);
  health.health = 1;
  std::string log = capture_log([&] { deliver(health); });
  SurfaceMessage bar = tagged(SurfaceMessageTag::scrollbar);
  // Three different values, so that a swapped order would be caught; the offset is the middle one.
  bar.scrollbar = {100, 40, 24};
  deliver(bar);
  deliver(surface_message_search(SurfaceMessageTag::search_total, std::nullopt));
  deliver(surface_message_search(SurfaceMessageTag::search_selected, 2));
  deliver(tagged(SurfaceMessageTag::unnamed_14));
  EXPECT_NE(log.find("warning(surface): renderer health status change status=.unhealthy"), std::string::npos);
  ASSERT_EQ(app.host.tags(), (std::vector<int>{PLINKET_ACTION_MOUSE_SHAPE, PLINKET_ACTION_RENDERER_HEALTH,
                                               PLINKET_ACTION_SCROLLBAR, PLINKET_ACTION_SEARCH_TOTAL,
                                               PLINKET_ACTION_SEARCH_SELECTED, PLINKET_ACTION_RESERVED_21}));
  EXPECT_EQ(app.host.actions[0].action.action.mouse_shape, 8u);
  EXPECT_EQ(app.host.actions[1].action.action.renderer_health, 1u);
  EXPECT_EQ(app.host.actions[2].action.action.scrollbar.offset, 40u);
  // A search value that is absent crosses to the host as -1, so it cannot be mistaken for a total
  // of 0.
  EXPECT_EQ(app.host.actions[3].action.action.search_total, -1);
  EXPECT_EQ(app.host.actions[4].action.action.search_selected, 2);
}

// The refused notification must come first. Had it been counted by the app's limit, the one sent
// right after it would be held back.
TEST_F(SurfaceMessages, NotificationsWhenEnabled) {
  SurfaceMessage note = tagged(SurfaceMessageTag::desktop_notification);
  std::strcpy(note.notification.title.data(), "Build");
  std::strcpy(note.notification.body.data(), "done");
  s.config.desktop_notifications = false;
  std::string log = capture_log([&] { deliver(note); });
  EXPECT_NE(log.find("'desktop-notifications' is disabled"), std::string::npos);
  EXPECT_TRUE(app.host.actions.empty());
  s.config.desktop_notifications = true;
  deliver(note);
  ASSERT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_DESKTOP_NOTIFICATION})
      << "the refused one did not start the app's limit";
  EXPECT_EQ(app.host.actions[0].text, "Build");
  EXPECT_EQ(app.host.actions[0].body, "done");
}

// The host has not marked the exit as handled, so the surface prints its own notice and hides the
// cursor, then asks to be closed. The program status comes before the exit action.
TEST_F(SurfaceMessages, ANormalExitUnhandledPrintsTheNoticeAndCloses) {
  deliver(surface_message_child_exited(0, 5000));
  EXPECT_TRUE(s.surface.child_exited);
  ASSERT_EQ(app.host.tags(), (std::vector<int>{PLINKET_ACTION_PROGRAM_STATUS, PLINKET_ACTION_SHOW_CHILD_EXITED}));
  EXPECT_EQ(app.host.actions[0].text, "{\"event\":\"exit\"}");
  EXPECT_EQ(app.host.actions[1].action.action.show_child_exited.runtime_ms, 5000u);
  EXPECT_EQ(screen_text(s.surface), "\nProcess exited. Press any key to close the terminal.\n");
  EXPECT_FALSE(terminal::modes_get(s.t.terminal.modes, terminal::Mode::cursor_visible));
  ASSERT_EQ(app.host.closes.size(), 1u);
  EXPECT_FALSE(app.host.closes[0].confirm) << "an exited child never asks";
}

// Two independent switches: a host that handles the exit action keeps the notice off the screen,
// and wait_after_command keeps the close request from being made.
TEST_F(SurfaceMessages, AHandledExitPrintsNothingAndWaitAfterCommandKeepsTheSurface) {
  app.host.handled.insert(PLINKET_ACTION_SHOW_CHILD_EXITED);
  s.config.wait_after_command = true;
  deliver(surface_message_child_exited(1, 5000));
  EXPECT_EQ(screen_text(s.surface), "\n");
  EXPECT_TRUE(app.host.closes.empty());
}

// Exit code 127 after 12 ms counts as a failed launch. The screen then shows the command with its
// arguments joined by spaces, and no close is requested, so the user can read it.
TEST_F(SurfaceMessages, AnAbnormalExitShowsTheCommandAndStaysOpen) {
  const std::string_view command[] = {"/bin/nosuch", "-x", "file"};
  s.surface.command = command;
  std::string log = capture_log([&] { deliver(surface_message_child_exited(127, 12)); });
  EXPECT_NE(log.find("warning(surface): abnormal process exit detected, showing error message"), std::string::npos);
  EXPECT_EQ(screen_text(s.surface),
            "Plinket failed to launch the requested command:\n"
            "\n"
            "/bin/nosuch -x file\n"
            "\n"
            "Runtime: 12 ms\n"
            "\n"
            "Press any key to close the window.\n");
  // The heading is bold bright red and the runtime red; the command is plain.
  terminal::ProbeState state = terminal::probe_state(s.t.terminal);
  // Row 0 is the heading, row 2 the command and row 4 the runtime, with blank rows between them.
  EXPECT_NE(state.rows[0].find("|styled|"), std::string::npos) << state.rows[0];
  EXPECT_EQ(state.rows[2].find("styled"), std::string::npos) << state.rows[2];
  EXPECT_NE(state.rows[4].find("|styled|"), std::string::npos) << state.rows[4];
  EXPECT_FALSE(terminal::modes_get(s.t.terminal.modes, terminal::Mode::cursor_visible));
  EXPECT_TRUE(app.host.closes.empty());
}

// With output already on the screen, a line is drawn first to set the error apart. It has 60
// characters because it fills the surface's width, and a blank row follows it.
TEST_F(SurfaceMessages, AnAbnormalExitBelowOutputDrawsARuleFirst) {
  ASSERT_TRUE(terminal_print_message(s.t.terminal, "$ run"));
  capture_log([&] { deliver(surface_message_child_exited(1, 0)); });
  std::string text = screen_text(s.surface);
  std::string rule;
  for (int i = 0; i < 60; ++i) rule += "\u2501";
  EXPECT_TRUE(text.starts_with("$ run\n" + rule + "\n\nPlinket failed")) << text;
}

// The child is still running here, so the host is told to confirm, unlike after an exit.
TEST_F(SurfaceMessages, CloseAsksTheHost) {
  deliver(tagged(SurfaceMessageTag::close));
  ASSERT_EQ(app.host.closes.size(), 1u);
  EXPECT_EQ(app.host.closes[0].userdata, &s.surface);
  EXPECT_TRUE(app.host.closes[0].confirm) << "a shell without integration sits in output";
}

// A tick arrives although nothing is being dragged. The flag is set all the same, and a message
// carrying false is queued for the io side. The later tick with false clears the flag and queues
// nothing, so the mailbox is empty at the end.
TEST_F(SurfaceMessages, SelectionScrollWithoutADragStopsTheTimer) {
  deliver(surface_message_flag(SurfaceMessageTag::selection_scroll_tick, true));
  EXPECT_TRUE(s.surface.selection_scroll_active);
  auto stop = mailbox_pop(&s.io_mailbox);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->tag, termio::TermioMessageTag::selection_scroll);
  EXPECT_FALSE(termio::termio_message_payload<bool>(*stop));
  deliver(surface_message_flag(SurfaceMessageTag::selection_scroll_tick, false));
  EXPECT_FALSE(s.surface.selection_scroll_active);
  EXPECT_FALSE(mailbox_pop(&s.io_mailbox));
}

// Denials are answered with EPERM in either direction. An allowed read gets ENOSYS because the
// host refuses it, while an allowed write completes and is answered with DONE. The records are
// created here but freed by the handler.
TEST_F(SurfaceMessages, KittyClipboardRequestsAreAnswered) {
  struct Case {
    ClipboardAccess access;
    bool write;
    std::string_view status;
  };
  const Case cases[] = {
      {ClipboardAccess::deny, false, "EPERM"},
      {ClipboardAccess::deny, true, "EPERM"},
      {ClipboardAccess::allow, false, "ENOSYS"},  // this host reads no clipboard
      {ClipboardAccess::allow, true, "DONE"},
  };
  for (const Case& c : cases) {
    SurfaceMessage message;
    if (c.write) {
      s.config.clipboard_write = c.access;
      message.tag = SurfaceMessageTag::kitty_clipboard_write;
      message.kitty_clipboard_write = kitty_clipboard_write_record_create(c_allocator());
      ASSERT_NE(message.kitty_clipboard_write, nullptr);
    } else {
      s.config.clipboard_read = c.access;
      message.tag = SurfaceMessageTag::kitty_clipboard_read;
      message.kitty_clipboard_read = kitty_clipboard_read_record_create(c_allocator());
      ASSERT_NE(message.kitty_clipboard_read, nullptr);
    }
    capture_log([&] { deliver(message); });
    std::string reply = s.written();
    EXPECT_TRUE(reply.starts_with("\x1b]5522;")) << reply;
    EXPECT_NE(reply.find(c.status), std::string::npos) << reply;
  }
}

// Unlike a denied kitty read, which gets an EPERM reply, this one leaves the program without an
// answer.
TEST_F(SurfaceMessages, ADeniedOsc52ReadIsLoggedOnly) {
  s.config.clipboard_read = ClipboardAccess::deny;
  SurfaceMessage read = tagged(SurfaceMessageTag::clipboard_read);
  std::string log = capture_log([&] { deliver(read); });
  EXPECT_NE(log.find("info(surface): application attempted to read clipboard, but 'clipboard-read' is set to deny"),
            std::string::npos);
  EXPECT_EQ(s.written(), "");
}

}  // namespace
}  // namespace plinket::runtime
