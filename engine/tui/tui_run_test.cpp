/*
 * Drives the runtime in two ways. Most tests call `tui_run_frame` by hand with a chosen time, push
 * events straight into the loop's queue and keep the output in memory; the last one runs `tui_run`
 * on its own thread against a pseudo-terminal with a fake clock. Box widgets append a line per
 * delivery to one shared log, so comparing the log checks both who got an event and in what order.
 * Pointer and key routing work from the last drawing, which is why tests call `redraw()` before
 * they push such events.
 */
#include "engine/tui/tui_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/tui/tui_command.h"
#include "engine/tui/tui_loop.h"
#include "engine/tui/tui_query.h"
#include "engine/tui/tui_reader_test_util.h"
#include "engine/tui/tui_surface.h"
#include "engine/base/fd_writer.h"

namespace plinket::tui {
namespace {

using Log = std::vector<std::string>;

// A widget that records what reaches it and draws a box of its letter,
// with children placed as the test says.
struct Box {
  std::string name;
  Log* log = nullptr;
  uint16_t width = 0;
  uint16_t height = 0;
  // Positions are relative to the parent's top left cell. The box is borrowed and must outlive the
  // drawing.
  struct Child {
    Box* box;
    int32_t col, row;
    uint8_t z;
  };
  std::vector<Child> children;
  bool consume_in_capture = false;
  bool redraw_on_tick = false;
  bool has_capture = true;
  int draws = 0;

  TuiWidget widget() {
    // The box's address is the `self` that the static callbacks cast back, so a box must not move
    // while the runtime may call it. A null capture handler keeps it out of the capture phase.
    return {this, has_capture ? capture : nullptr, handle, draw};
  }

  static std::string kind_name(const TuiEvent& event) {
    switch (event.kind) {
      case TuiEventKind::key_press: return "key";
      case TuiEventKind::mouse:
        // Coordinates go into the text because each receiver gets them relative to its own corner:
        // 3,1 at the root reads 2,1 in a child placed at column 1, row 0.
        return "mouse@" + std::to_string(event.mouse().col) + "," + std::to_string(event.mouse().row);
      case TuiEventKind::mouse_enter: return "enter";
      case TuiEventKind::mouse_leave: return "leave";
      case TuiEventKind::focus_in: return "focus_in";
      case TuiEventKind::focus_out: return "focus_out";
      case TuiEventKind::tick: return "tick";
      default: return "other";
    }
  }
  static Result<void> capture(void* self, TuiEventContext& context, const TuiEvent& event) {
    Box& box = *static_cast<Box*>(self);
    box.log->push_back(box.name + " capture " + kind_name(event));
    // Logged before it is consumed, so a stopped event still shows where it stopped.
    if (box.consume_in_capture) context.consume_event = true;
    return {};
  }
  static Result<void> handle(void* self, TuiEventContext& context, const TuiEvent& event) {
    Box& box = *static_cast<Box*>(self);
    // Any phase other than target is logged as bubble; capture has its own callback.
    const char* phase = context.phase == TuiPhase::target ? " target " : " bubble ";
    box.log->push_back(box.name + phase + kind_name(event));
    if (event.kind == TuiEventKind::tick && box.redraw_on_tick) context.redraw = true;
    return {};
  }
  static Result<TuiSurface> draw(void* self, const TuiDrawContext& context) {
    Box& box = *static_cast<Box*>(self);
    box.draws++;
    auto surface = tui_surface_make(context.arena, box.widget(), box.width, box.height);
    if (!surface) return surface;
    // Cells hold views of `name`, not copies, so the box must outlive the surface and any screen
    // cell copied from it.
    for (TuiCell& cell : surface->buffer) cell.grapheme = box.name;
    auto children = tui_surface_children(context.arena, box.children.size());
    if (!children) return fail(children.error());
    for (size_t i = 0; i < box.children.size(); i++) {
      const Child& child = box.children[i];
      // Children are drawn by direct recursion, so one child's failure ends the whole drawing.
      // `TuiSubSurface` takes the row before the column, the reverse of `Child`.
      auto drawn = draw(child.box, context);
      if (!drawn) return drawn;
      (*children)[i] = TuiSubSurface{child.row, child.col, *drawn, child.z};
    }
    surface->children = *children;
    return surface;
  }
};

// A runtime without a terminal: events go straight into the loop's queue
// and output into memory.
struct TuiRunTest : ::testing::Test {
  WidgetApp app;
  std::unique_ptr<TuiLoop> loop = std::make_unique<TuiLoop>();
  // SetUp gives the app a copy of this writer, so `out.writer` goes stale as the app writes. It
  // has to be copied back before the text is read or the buffer is freed.
  ByteWriterGrowing out{c_allocator()};
  Log log;
  Box root{"R", &log, 10, 4};
  Box a{"A", &log, 4, 2};
  Box b{"B", &log, 4, 2};

  void SetUp() override {
    app.loop = loop.get();
    app.tty.writer = out.writer;
    app.tui.alt_screen = true;
    // The size lists rows before columns: 4 rows of 10 columns, which the root box fills exactly.
    ASSERT_TRUE(tui_resize(app.tui, app.allocator, app.tty.writer, {4, 10, 0, 0}));
    tui_run_begin(app, root.widget());
  }
  void TearDown() override {
    out.writer = app.tty.writer;
    tui_run_free(app);
    tui_list_free(app.timers, app.allocator);
    tui_free_screens(app.tui, app.allocator);
    byte_writer_growing_free(out);
  }
  void push(const TuiEvent& event) { ASSERT_TRUE(event_queue_push(loop->queue, event)); }
  void mouse(int16_t col, int16_t row) {
    push(TuiEvent{TuiEventKind::mouse, TuiMouse{col, row, 0, 0, TuiMouseButton::none, {}, TuiMouseType::motion}});
  }
  // `now` is on the same scale as the timer deadlines. An error fails the test and counts as not
  // quitting; EXPECT is used because ASSERT needs a function returning void.
  bool frame(uint64_t now = 0) {
    auto quit = tui_run_frame(app, root.widget(), now);
    EXPECT_TRUE(quit);
    return quit && *quit;
  }
  void redraw() {
    // Gives the runtime a surface to route by, then drops what that frame logged, so a test
    // compares later deliveries alone.
    app.redraw = true;
    frame();
    log.clear();
  }
  std::string row_text(uint16_t row) {
    std::string text;
    for (uint16_t col = 0; col < app.tui.screen.width; col++) {
      text += app.tui.screen.cells[size_t(row) * app.tui.screen.width + col].grapheme;
    }
    return text;
  }
  void schedule(Box& box, uint64_t deadline) {
    // The tick is queued the way a handler would queue it, and executing the queue turns it into a
    // timer. `deadline` is a point in time, not a delay.
    TuiEventContext context;
    context.commands = &app.commands;
    ASSERT_TRUE(tui_command_schedule_tick(context, box.widget(), deadline));
    ASSERT_TRUE(tui_command_execute_all(app, app.commands));
  }
};

TEST_F(TuiRunTest, TimersFireWhenDueAndDrawOncePerFrame) {
  root.redraw_on_tick = true;
  schedule(root, 100);
  schedule(root, 50);
  schedule(root, 5000);
  // At 200 the deadlines 50 and 100 have passed and 5000 has not. Both ticks ask for a redraw, and
  // the two requests merge into one drawing.
  frame(200);
  EXPECT_EQ(log, (Log{"R target tick", "R target tick"}));
  EXPECT_EQ(root.draws, 1);
  ASSERT_EQ(app.timers.size, 1u);
  EXPECT_EQ(app.timers.back().deadline, 5000u);
  log.clear();
  frame(300);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(root.draws, 1);
}

TEST_F(TuiRunTest, ATimerScheduledInThePastFiresNextFrame) {
  // A tick handler that schedules the past again would otherwise spin.
  schedule(root, 10);
  frame(20);
  // The deadline is already past, yet scheduling alone delivers nothing: the log stays at one
  // entry until another frame runs, even at the same time of 20.
  schedule(root, 0);
  EXPECT_EQ(log.size(), 1u);
  frame(20);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(app.timers.size, 0u);
}

TEST_F(TuiRunTest, KeysGoAlongTheFocusPath) {
  root.children = {{&a, 0, 0, 0}};
  redraw();
  TuiEventContext context;
  context.commands = &app.commands;
  // Does by hand what a handler does through its context: queue a focus request, then let the app
  // execute it.
  TuiCommand focus;
  focus.kind = TuiCommand::Kind::request_focus;
  focus.widget = a.widget();
  ASSERT_TRUE(tui_command_append(context, focus));
  ASSERT_TRUE(tui_command_execute_all(app, app.commands));
  frame();
  // The root held the focus before, so its loss is reported ahead of A's gain.
  EXPECT_EQ(log, (Log{"R target focus_out", "A target focus_in"}));
  redraw();  // the drawing finds the path to the focused widget

  push(TuiEvent{TuiEventKind::key_press, TuiKey{'x'}});
  frame();
  // Capture runs from the root down and includes the focused widget itself; after the target phase
  // the key climbs back to the root.
  EXPECT_EQ(log, (Log{"R capture key", "A capture key", "A target key", "R bubble key"}));

  log.clear();
  root.consume_in_capture = true;
  push(TuiEvent{TuiEventKind::key_press, TuiKey{'x'}});
  frame();
  // Consuming in the root's capture ends the route: A never sees the key and the root gets no
  // bubble call either.
  EXPECT_EQ(log, (Log{"R capture key"}));
}

TEST_F(TuiRunTest, TheHigherChildIsDrawnAndHit) {
  // B is listed first but has the higher z, so list order alone would give the wrong picture. The
  // two overlap in columns 2 to 4 of row 1, where B must win.
  root.children = {{&b, 2, 1, 1}, {&a, 1, 0, 0}};
  redraw();
  EXPECT_EQ(row_text(0), "RAAAARRRRR");
  EXPECT_EQ(row_text(1), "RABBBBRRRR");
  EXPECT_EQ(row_text(2), "RRBBBBRRRR");

  mouse(3, 1);
  frame();
  // Both children contain the point, so A is on the path although B is its sibling, not its child.
  // The last one on the path, B, is the target, and A captures and bubbles like a parent.
  EXPECT_EQ(log, (Log{"R target enter", "A target enter", "B target enter", "R capture mouse@3,1",
                      "A capture mouse@2,1", "B target mouse@1,0", "A bubble mouse@2,1", "R bubble mouse@3,1"}));
}

TEST_F(TuiRunTest, PointerMovesLeaveBeforeTheyEnter) {
  root.children = {{&a, 0, 0, 0}, {&b, 5, 0, 0}};
  root.has_capture = false;
  redraw();
  mouse(1, 0);
  frame();
  log.clear();
  // Column 6 is column 1 of B, which starts at column 5. The root stays under the pointer, so it
  // gets neither a leave nor an enter.
  mouse(6, 1);
  frame();
  // A pointer's target captures nothing: capture runs down to its parent.
  EXPECT_EQ(log, (Log{"A target leave", "B target enter", "B target mouse@1,1", "R bubble mouse@6,1"}));

  log.clear();
  mouse(20, 20);  // outside the root: nobody
  frame();
  // Leaves are delivered from the root down, and no mouse event follows them.
  EXPECT_EQ(log, (Log{"R target leave", "B target leave"}));
}

TEST_F(TuiRunTest, LosingFocusLeavesEveryHoveredWidget) {
  root.children = {{&a, 0, 0, 0}};
  root.has_capture = false;
  redraw();
  mouse(1, 1);
  frame();
  log.clear();
  push(TuiEvent{TuiEventKind::focus_out, {}});
  frame();
  // The hovered widgets are told first, then the focused root gets the event itself.
  EXPECT_EQ(log, (Log{"R target leave", "A target leave", "R target focus_out"}));
}

TEST_F(TuiRunTest, ResizesRedrawAndQueueCloseEnds) {
  push(TuiEvent{TuiEventKind::window_size, TuiWinsize{6, 12, 0, 0}});
  // The size event alone causes the drawing; `app.redraw` is not set here.
  frame();
  EXPECT_EQ(app.tui.screen.width, 12);
  EXPECT_EQ(root.draws, 1);
  event_queue_close(loop->queue, Error::EndOfStream);
  // Called directly because `frame()` expects success, while a closed queue makes the frame return
  // the error it was closed with.
  EXPECT_EQ(tui_run_frame(app, root.widget(), 0).error(), Error::EndOfStream);
}

TEST_F(TuiRunTest, CommandsWriteToTheTerminal) {
  TuiEventContext context;
  context.commands = &app.commands;
  TuiCommand query;
  query.kind = TuiCommand::Kind::query_color;
  query.color = TuiColorReport::Kind::palette;
  query.palette_index = 17;
  ASSERT_TRUE(tui_command_with_text(context, TuiCommand::Kind::set_title, "hi"));
  ASSERT_TRUE(tui_command_notify(context, std::nullopt, "body"));
  ASSERT_TRUE(tui_command_notify(context, "T", "body"));
  ASSERT_TRUE(tui_command_append(context, query));
  ASSERT_TRUE(tui_command_with_text(context, TuiCommand::Kind::copy, "hi"));
  out.writer = app.tty.writer;
  // Setting up may already have written bytes, so the comparison starts at this offset.
  const size_t before = out.writer.end;
  ASSERT_TRUE(tui_command_execute_all(app, app.commands));
  out.writer = app.tty.writer;
  // The sequences come out in the order the commands were queued. A notification without a title
  // uses OSC 9, one with a title OSC 777, and the copied "hi" is sent in base64 as "aGk=".
  EXPECT_EQ(byte_writer_growing_text(out).substr(before),
            "\x1b]2;hi\x1b\\\x1b]9;body\x1b\\\x1b]777;notify;T;body\x1b\\\x1b]4;17;?\x1b\\\x1b]52;c;aGk=\x1b\\");
  EXPECT_EQ(app.commands.size, 0u);
}

// A clock whose time moves only when the runtime sleeps (with a moment of
// real sleep, so that the reader thread gets its turn).
struct TestClock {
  uint64_t now = 5'000'000'000;
  std::vector<uint64_t> sleeps;  // read once the runtime has returned
  std::atomic<size_t> sleep_count{0};

  // The lambdas capture nothing and reach the clock through `self`, so it must outlive the runtime
  // thread.
  TuiClock clock() {
    return {this, [](void* self) { return static_cast<TestClock*>(self)->now; },
            [](void* self, uint64_t ns) -> Result<void> {
              auto& clock = *static_cast<TestClock*>(self);
              clock.sleeps.push_back(ns);
              clock.now += ns;
              // Atomic because the test thread polls it while the runtime sleeps; the vector above
              // has no such protection.
              clock.sleep_count++;
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
              return {};
            }};
  }
};

// The whole runtime on a pseudo-terminal, the test playing the terminal.
struct TuiRunTerminalTest : test::ReaderFixture {
  WidgetApp app;
  TestClock clock;
  struct Quitter {
    WidgetApp* app;
    // Starts as true, so the test's check for false can pass only if the handler really ran.
    bool callback_registered = true;
    TuiWinsize screen;
  } quitter{&app};

  static Result<void> handle(void* self, TuiEventContext& context, const TuiEvent& event) {
    auto& quitter = *static_cast<Quitter*>(self);
    if (event.kind != TuiEventKind::key_press || event.key().codepoint != 'q') return {};
    // Copied on the runtime's thread while it still runs, and read by the test after the join.
    quitter.callback_registered = quitter.app->resize_callback_registered;
    quitter.screen = {quitter.app->tui.screen.height, quitter.app->tui.screen.width, 0, 0};
    context.quit = true;
    return {};
  }
  static Result<TuiSurface> draw(void* self, const TuiDrawContext& context) {
    return tui_surface_make(context.arena, TuiWidget{self, nullptr, handle, draw}, 1, 1);
  }
};

TEST_F(TuiRunTerminalTest, StartsUpRunsFramesAndQuits) {
  app.tty.fd = tty.fd;
  app.tty.writer = fd_writer(tty.fd, {});
  app.clock = clock.clock();
  Result<void> result;
  std::thread runtime([&] { result = tui_run(app, TuiWidget{&quitter, nullptr, handle, draw}); });
  // The device attributes query closes the startup output, so reading up to it yields the whole
  // batch.
  const std::string start = read_until("\x1b[c");
  EXPECT_EQ(start, std::string("\x1b[?1049h") + std::string(kTuiCapabilityQueries));
  // Plays the terminal's answers: a size report of 30 rows and 100 columns, then the device
  // attributes reply.
  type("\x1b[48;30;100;0;0t\x1b[?62c");
  const std::string modes = read_until("\x1b[?1002;1003;1004;1006h");
  EXPECT_EQ(modes.substr(0, 8), "\x1b[?2004h");
  while (clock.sleep_count < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  type("\x1b[<35;1;1M");  // the pointer crosses the reader and the frame loop
  type("q");
  // `result`, `quitter` and `clock.sleeps` belong to the runtime thread until this join.
  runtime.join();
  EXPECT_TRUE(result);
  EXPECT_FALSE(quitter.callback_registered);  // sizes arrive in band
  EXPECT_EQ(quitter.screen, (TuiWinsize{30, 100, 0, 0}));
  EXPECT_GE(clock.sleeps.size(), 3u);
  // Test time stands still while a frame works, so each sleep is a full frame long.
  for (uint64_t ns : clock.sleeps) EXPECT_EQ(ns, kTuiFrameNs);
  EXPECT_EQ(app.loop, nullptr);

  ByteWriterGrowing out{c_allocator()};
  // The reset goes to memory, where its text shows that the run had left the alternate screen and
  // in-band size reports recorded as on.
  ASSERT_TRUE(tui_reset_state(app.tui, {app.allocator, true}, out.writer));
  const std::string_view reset = byte_writer_growing_text(out);
  EXPECT_NE(reset.find("\x1b[?1049l"), std::string_view::npos);
  EXPECT_NE(reset.find("\x1b[?2048l"), std::string_view::npos);
  byte_writer_growing_free(out);
  tui_list_free(app.timers, app.allocator);
}

}  // namespace
}  // namespace plinket::tui
