// The frame loop, event routing and drawing of the widget runtime. Events
// go along a path of widgets from the root to a target: capture handlers
// from the root down, the target's event handler, then event handlers back
// up to the root, until one consumes the event.
#include "engine/tui/tui_run.h"

#include <time.h>

#include <atomic>
#include <cerrno>

#include "engine/tui/tty_signals.h"
#include "engine/tui/tui_command.h"
#include "engine/tui/tui_input_loop.h"
#include "engine/tui/tui_loop.h"
#include "engine/tui/tui_query.h"
#include "engine/tui/tui_render.h"
#include "engine/tui/tui_sequence.h"
#include "engine/tui/tui_surface.h"
#include "engine/tui/winch_handler.h"

namespace plinket::tui {
namespace {

// Shared by the whole process, not kept per app: a second app that starts overwrites the first
// one's choice.
std::atomic<TuiWidthMethod> g_width_method{TuiWidthMethod::wcwidth};

// The monotonic clock does not jump when the wall clock is set, so frame deadlines and timers stay
// comparable.
uint64_t monotonic_now(void*) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
}

Result<void> monotonic_sleep(void*, uint64_t ns) {
  timespec left{time_t(ns / 1'000'000'000u), long(ns % 1'000'000'000u)};
  // A signal interrupts nanosleep, which then stores the unslept time in its second argument.
  // Passing the same variable twice resumes with the remainder and does not start the full wait
  // again.
  while (nanosleep(&left, &left) != 0) {
    if (errno != EINTR) return fail(Error::Unexpected);
  }
  return {};
}

// One context serves a whole frame, so quit and redraw gather over all its events, while
// consume_event must be cleared for each delivery. It points into the app and must not outlive it.
TuiEventContext event_context(WidgetApp& app, uint64_t now) {
  TuiEventContext context;
  context.now = now;
  context.io = app.tty.io;
  context.allocator = app.allocator;
  context.commands = &app.commands;
  return context;
}

Result<void> call(TuiEventHandler handler, const TuiWidget& widget, TuiEventContext& context, TuiPhase phase,
                  const TuiEvent& event) {
  // A widget without a handler for this phase is normal and counts as success.
  if (handler == nullptr) return {};
  context.phase = phase;
  return handler(widget.userdata, context, event);
}

Result<void> run_commands(WidgetApp& app) { return tui_command_execute_all(app, app.commands); }

// One delivery along a path; `at(i)` gives the i-th widget and the event it
// sees. A hit path captures only down to the target's parent, and runs the
// commands after every handler.
template <typename At>
Result<void> deliver_path(WidgetApp& app, TuiEventContext& context, size_t length, At at, bool hit_path) {
  // The context is reused between events; without this reset, an event consumed earlier would stop
  // this one before its first handler.
  context.consume_event = false;
  // An empty path has no target, and the subtraction below would wrap around.
  if (length == 0) return {};
  const size_t target = length - 1;
  auto step = [&](size_t i, TuiPhase phase) -> Result<void> {
    auto [widget, event] = at(i);
    const TuiEventHandler handler = phase == TuiPhase::capture ? widget.capture_handler : widget.event_handler;
    if (handler == nullptr) return {};
    if (auto called = call(handler, widget, context, phase, event); !called) return called;
    // On a hit path a parent's commands take effect before its child sees the event. On the focus
    // path they wait until the whole delivery is over.
    return hit_path ? run_commands(app) : Result<void>{};
  };
  // With widgets 0, 1, 2 a focus path captures at 0, 1 and 2, then targets 2 and bubbles through 1
  // and 0. A hit path captures at 0 and 1 only.
  const size_t capture_end = hit_path ? target : length;
  for (size_t i = 0; i < capture_end && !context.consume_event; i++) {
    if (auto r = step(i, TuiPhase::capture); !r) return r;
  }
  if (!context.consume_event) {
    if (auto r = step(target, TuiPhase::target); !r) return r;
  }
  // The test reads i before lowering it, so the loop starts at the target's parent, ends after 0
  // and does not run at all when the target is the root.
  for (size_t i = target; i-- > 0 && !context.consume_event;) {
    if (auto r = step(i, TuiPhase::bubble); !r) return r;
  }
  return hit_path ? Result<void>{} : run_commands(app);
}

// Uses the path stored by the last draw, or the root alone before the first one.
Result<void> deliver_focus_path(WidgetApp& app, TuiEventContext& context, const TuiEvent& event) {
  const auto path = app.focus_path.view();
  return deliver_path(
      app, context, path.size(), [&](size_t i) { return std::pair<TuiWidget, const TuiEvent&>{path[i], event}; },
      false);
}

// A runtime-made event straight to one widget's event handler.
Result<void> send(WidgetApp& app, TuiEventContext& context, const TuiWidget& widget, TuiEventKind kind) {
  context.consume_event = false;
  if (auto called = call(widget.event_handler, widget, context, TuiPhase::target, TuiEvent{kind, {}}); !called) {
    return called;
  }
  return run_commands(app);
}

bool listed(std::span<const TuiWidget> widgets, const TuiWidget& widget) {
  for (const TuiWidget& w : widgets) {
    if (w == widget) return true;
  }
  return false;
}

// Finds the widgets under the pointer, tells widgets that lost or gained the pointer, then
// delivers the event along the hit path. Leave events go out before enter events: going from
// {root, A} to {root, B} sends leave to A, enter to B and nothing to root.
Result<void> route_mouse(WidgetApp& app, TuiEventContext& context, const TuiEvent& event) {
  const TuiMouse& mouse = event.mouse();
  TuiList<TuiHit> hits;
  TuiList<TuiWidget> hovered;
  // Every exit goes through here so that both temporary lists are freed.
  auto done = [&](Result<void> result) {
    tui_list_free(hits, app.allocator);
    tui_list_free(hovered, app.allocator);
    return result;
  };
  // There is no surface before the first draw, and the pointer may lie outside it. The hit list
  // then stays empty, so all hovered widgets get a leave event and the mouse event reaches nobody.
  if (app.last_root && mouse.col >= 0 && mouse.row >= 0 && mouse.col < app.last_root->width &&
      mouse.row < app.last_root->height) {
    if (auto r = tui_surface_hit_path(*app.last_root, mouse.col, mouse.row, hits, app.allocator); !r) return done(r);
  }
  for (const TuiHit& hit : hits.view()) {
    if (auto r = tui_list_append(hovered, app.allocator, hit.widget); !r) return done(r);
  }
  for (const TuiWidget& widget : app.hovered.view()) {
    if (listed(hovered.view(), widget)) continue;
    if (auto r = send(app, context, widget, TuiEventKind::mouse_leave); !r) return done(r);
  }
  for (const TuiWidget& widget : hovered.view()) {
    if (listed(app.hovered.view(), widget)) continue;
    if (auto r = send(app, context, widget, TuiEventKind::mouse_enter); !r) return done(r);
  }
  // The app takes over the new list, and the old one ends up in the local variable, where done
  // frees it.
  std::swap(app.hovered, hovered);
  const auto path = hits.view();
  return done(deliver_path(
      app, context, path.size(),
      [&](size_t i) {
        // Each widget gets its own copy carrying the position from its hit entry. It is returned
        // by value because this local ends with the lambda.
        TuiEvent relative = event;
        TuiMouse& m = std::get<TuiMouse>(relative.payload);
        m.col = int16_t(path[i].col);
        m.row = int16_t(path[i].row);
        return std::pair<TuiWidget, TuiEvent>{path[i].widget, relative};
      },
      true));
}

// Applies the pending focus request after the frame's events. There is a single slot, so a later
// request replaces an earlier one. The focus path is not rebuilt here but by the next draw.
Result<void> change_focus(WidgetApp& app, TuiEventContext& context) {
  if (!app.focus_request.pending) return {};
  // Cleared before the handlers run, so a request that their commands make stays pending for the
  // next frame.
  app.focus_request.pending = false;
  const TuiWidget next = app.focus_request.widget;
  if (next == app.focused) return {};
  context.consume_event = false;
  if (auto r = call(app.focused.event_handler, app.focused, context, TuiPhase::target,
                    TuiEvent{TuiEventKind::focus_out, {}});
      !r) {
    return r;
  }
  // Set only after the old widget accepted focus_out; if that handler fails, focus stays where it
  // was.
  app.focused = next;
  if (auto r = call(next.event_handler, next, context, TuiPhase::target, TuiEvent{TuiEventKind::focus_in, {}}); !r) {
    return r;
  }
  return run_commands(app);
}

Result<void> fire_timers(WidgetApp& app, TuiEventContext& context, uint64_t now) {
  // Only timers due when the step began: one scheduled for the past fires next frame.
  for (size_t due = app.timers.size; due > 0 && app.timers.size > 0; due--) {
    const TuiTimer timer = app.timers.back();
    // The last timer is the earliest, so once it is not due, none of the others are.
    if (timer.deadline > now) break;
    // Removed before its handler runs, because the commands that follow may change the list. The
    // copy above stays valid.
    app.timers.size--;
    context.consume_event = false;
    if (auto r = call(timer.widget.event_handler, timer.widget, context, TuiPhase::target,
                      TuiEvent{TuiEventKind::tick, {}});
        !r) {
      return r;
    }
    if (auto r = run_commands(app); !r) return r;
  }
  return {};
}

// Builds a fresh surface tree from the root widget, derives the focus path from it, composes it
// onto a blank screen and renders the difference.
Result<void> draw(WidgetApp& app, TuiWidget root) {
  // Gives up the memory handed out for the previous draw. The old surface must not be used after
  // this, and if drawing fails last_root stays empty.
  config::arena_reset(app.frame_arena);
  TuiScreen& screen = app.tui.screen;
  TuiDrawContext context;
  context.arena = config::arena_allocator(app.frame_arena);
  context.max_size = {screen.width, screen.height};
  // Whole pixels per cell with the remainder dropped: 805 pixels over 80 columns give 10. A screen
  // of zero columns gives 0 instead of dividing by zero.
  context.cell_width_pix = screen.width == 0 ? 0 : uint16_t(screen.width_pix / screen.width);
  context.cell_height_pix = screen.height == 0 ? 0 : uint16_t(screen.height_pix / screen.height);
  app.last_root.reset();
  auto surface = root.draw_fn(root.userdata, context);
  if (!surface) return fail(surface.error());
  app.last_root = *surface;
  // The path is stored with the app's allocator, not the frame arena, because events use it until
  // the next draw.
  if (auto path = tui_surface_focus_path(*app.last_root, app.focused, app.focus_path, app.allocator); !path) {
    return fail(path.error());
  }
  const TuiWindow window = tui_window_root(screen);
  // Blanking first keeps cells of widgets that moved or vanished from staying behind. It costs no
  // output by itself, since the renderer compares only the finished screen.
  tui_window_fill(window, TuiCell{});
  screen.cursor_visible = false;
  screen.cursor_shape = TuiCursorShape::default_shape;
  tui_surface_compose(*app.last_root, window, app.focused);
  return tui_render(app.tui, app.tty.writer);
}

Result<void> write_and_flush(ByteWriter& writer, std::string_view bytes) {
  if (auto w = tui_write(writer, bytes); !w) return w;
  return byte_writer_flush(writer);
}

// Starts the input loop, then switches the terminal into the modes the runtime needs. Each mode
// flag is set only after its sequence was flushed, so the state describes what the terminal was
// really sent.
Result<void> start(WidgetApp& app, TuiWidget root) {
  TuiLoop& loop = *app.loop;
  loop.io = app.tty.io;
  loop.tty = &app.tty;
  loop.tui = &app.tui;
  loop.delivered_kinds = kTuiWidgetRuntimeKinds;
  if (auto started = tui_loop_start(loop, &app.allocator); !started) {
    event_queue_close(loop.queue, Error::Closed);
    return started;
  }
  // These two wait in the queue until the first frame, when tui_run_begin has made the root the
  // focus path.
  if (auto r = event_queue_push(loop.queue, TuiEvent{TuiEventKind::init, {}}); !r) return r;
  if (auto r = event_queue_push(loop.queue, TuiEvent{TuiEventKind::focus_in, {}}); !r) return r;
  ByteWriter& writer = app.tty.writer;
  if (auto r = write_and_flush(writer, "\x1b[?1049h"); !r) return r;
  app.tui.alt_screen = true;
  tty_signals_note_alt_screen(true);
  if (auto r = tui_query_terminal(app.tui, writer, app.query_timeout_ns); !r) return r;
  if (auto r = write_and_flush(writer, "\x1b[?2004h"); !r) return r;
  app.tui.bracketed_paste = true;
  if (auto r = tui_subscribe_color_scheme(app.tui, writer); !r) return r;
  // The window-size signal is needed only when the terminal does not report resizes in its input,
  // so this check comes after the query.
  if (!app.tui.in_band_resize) {
    if (auto r = winch_handler_add(&loop, tui_winsize_callback); !r) return r;
    app.resize_callback_registered = true;
  }
  // Hit testing compares mouse positions with surface sizes in cells, so pixel positions are
  // turned off before mouse mode is enabled.
  app.tui.caps.pixel_mouse = false;
  if (auto r = tui_set_mouse_mode(app.tui, writer, true); !r) return r;
  tui_run_set_width_method(app.tui.screen.width_method);
  tui_run_begin(app, root);
  return {};
}

Result<void> run_frames(WidgetApp& app, TuiWidget root) {
  uint64_t deadline = app.clock.now(app.clock.context);
  while (true) {
    const uint64_t now = app.clock.now(app.clock.context);
    if (deadline > now) {
      if (auto slept = app.clock.sleep(app.clock.context, deadline - now); !slept) return slept;
    } else {
      // If a frame ends 40 ms past its deadline, the schedule restarts from the present, and the
      // next frame is due one period later instead of two at once.
      deadline = now;  // late: no burst of catch-up frames
    }
    deadline += kTuiFrameNs;
    // The time is read again after the sleep so that timers are judged by when the frame really
    // begins.
    auto quit = tui_run_frame(app, root, app.clock.now(app.clock.context));
    if (!quit) return fail(quit.error());
    if (*quit) return {};
  }
}

}  // namespace

TuiClock tui_run_default_clock() { return TuiClock{nullptr, monotonic_now, monotonic_sleep}; }

TuiWidthMethod tui_run_width_method() { return g_width_method.load(); }
void tui_run_set_width_method(TuiWidthMethod method) { g_width_method.store(method); }

void tui_run_begin(WidgetApp& app, TuiWidget root) {
  app.focused = root;
  app.focus_path.size = 0;
  // The list is empty, so this first append only fails without memory;
  // the path then stays empty and events reach nobody until the next draw.
  (void)tui_list_append(app.focus_path, app.allocator, root);
  app.hovered.size = 0;
  // The arena needs its parent before the first draw allocates from it.
  app.frame_arena.parent = app.allocator;
}

Result<void> tui_run_route_event(WidgetApp& app, TuiEventContext& context, const TuiEvent& event) {
  switch (event.kind) {
    case TuiEventKind::focus_out:
      // When the terminal loses focus, all hovered widgets are told the pointer left. The list is
      // emptied after that, so later movement sends enter events again.
      for (const TuiWidget& widget : app.hovered.view()) {
        if (auto r = send(app, context, widget, TuiEventKind::mouse_leave); !r) return r;
      }
      app.hovered.size = 0;
      return deliver_focus_path(app, context, event);
    case TuiEventKind::window_size: {
      const TuiWinsize size = std::get<TuiWinsize>(event.payload);
      if (auto r = tui_resize(app.tui, app.allocator, app.tty.writer, {size.rows, size.cols, size.x_pixel, size.y_pixel});
          !r) {
        return r;
      }
      context.redraw = true;
      return {};
    }
    case TuiEventKind::mouse:
      return route_mouse(app, context, event);
    case TuiEventKind::paste: {
      auto delivered = deliver_focus_path(app, context, event);
      const TuiPaste paste = std::get<TuiPaste>(event.payload);
      // Freed whether or not delivery succeeded; a handler that wants to keep the text must copy
      // it.
      app.allocator.free(paste.data, paste.size, 1);  // handlers only borrow it
      return delivered;
    }
    default:
      return deliver_focus_path(app, context, event);
  }
}

// Timers run first, then queued events, then the focus change, and drawing comes last, so one draw
// shows the effect of all of them.
Result<bool> tui_run_frame(WidgetApp& app, TuiWidget root, uint64_t now) {
  TuiEventContext context = event_context(app, now);
  auto finish = [&](Result<void> result) -> Result<bool> {
    // Merged into the app on every exit, so a redraw asked for in a frame that ends early is not
    // lost.
    app.redraw = app.redraw || context.redraw;
    if (!result) return fail(result.error());
    return context.quit;
  };
  if (auto r = fire_timers(app, context, now); !r) return finish(r);
  // The limit keeps a flood of input from holding up drawing. Events beyond it stay queued for the
  // next frame.
  for (uint32_t i = 0; i < kTuiEventsPerFrame && !context.quit; i++) {
    auto popped = event_queue_try_pop(app.loop->queue);
    if (!popped) return finish(fail(popped.error()));
    if (!*popped) break;
    if (auto r = tui_run_route_event(app, context, **popped); !r) return finish(r);
  }
  if (auto r = change_focus(app, context); !r) return finish(r);
  auto result = finish({});
  // A quit or an error skips the draw, and so does a frame in which nobody asked for one.
  if (!result || *result || !app.redraw) return result;
  app.redraw = false;
  if (auto drawn = draw(app, root); !drawn) return fail(drawn.error());
  return false;
}

void tui_run_free(WidgetApp& app) {
  // Commands that never ran, for example after a handler failed, still own their text and title.
  for (TuiCommand& command : app.commands.view()) {
    app.allocator.free(command.text.data, command.text.size, 1);
    app.allocator.free(command.title.data, command.title.size, 1);
  }
  tui_list_free(app.commands, app.allocator);
  tui_list_free(app.focus_path, app.allocator);
  tui_list_free(app.hovered, app.allocator);
  // Dropped before the arena whose memory was offered for building it. The timers are left for
  // tui_deinit.
  app.last_root.reset();
  config::arena_deinit(app.frame_arena);
}

Result<void> tui_run(WidgetApp& app, TuiWidget root) {
  app.loop = app.allocator.create<TuiLoop>();
  if (app.loop == nullptr) return fail(Error::OutOfMemory);
  // Whether start or the frame loop fails or a handler quits, the same cleanup below runs and the
  // first result is returned.
  Result<void> result = start(app, root);
  if (result) result = run_frames(app, root);
  tui_run_free(app);
  if (app.resize_callback_registered) {
    // The callback holds the loop pointer, so it must be gone before the loop is destroyed.
    winch_handler_remove(app.loop, tui_winsize_callback);
    app.resize_callback_registered = false;
  }
  // Stopped before the queue is closed and drained, so that the loop adds no events behind the
  // drain.
  tui_loop_stop(*app.loop);
  event_queue_close(app.loop->queue, Error::Closed);
  // Pastes still queued own their text.
  while (true) {
    auto popped = event_queue_try_pop(app.loop->queue);
    if (!popped || !*popped) break;
    if ((*popped)->kind == TuiEventKind::paste) {
      const TuiPaste paste = std::get<TuiPaste>((*popped)->payload);
      app.allocator.free(paste.data, paste.size, 1);
    }
  }
  app.allocator.destroy(app.loop);
  app.loop = nullptr;
  return result;
}

void tui_deinit(WidgetApp& app) {
  tui_list_free(app.timers, app.allocator);
  (void)tui_reset_state(app.tui, TuiResetOptions{app.allocator, true}, app.tty.writer);
  // Closed last, because resetting the terminal still writes to it.
  tty_deinit(app.tty);
}

}  // namespace plinket::tui
