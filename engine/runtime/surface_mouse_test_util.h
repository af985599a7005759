// The mouse tests' surface: a test surface with a derived configuration, a
// stream over its terminal, a content scale of 2 and a padding of 4 pixels
// left and 2 on top, so that positions go in as host points of a cell (and
// a pixel inside it) and selections come out as their ends and text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/terminal/formatter/formatter_test_util.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/stream_terminal.h"

namespace plinket::runtime {

inline constexpr uint32_t kCellWidth = 10;
inline constexpr uint32_t kCellHeight = 20;
inline constexpr uint32_t kPadLeft = 4;
inline constexpr uint32_t kPadTop = 2;

struct IoMessage {
  termio::TermioMessageTag tag;
  bool flag = false;  // selection_scroll's
};

struct MouseSurface {
  TestApp app;
  TestSurface ts;
  Surface& s;
  terminal::TerminalStream stream;
  SurfaceDerivedConfig derived;

  explicit MouseSurface(uint16_t cols = 20, uint16_t rows = 5) : ts(app, cols, rows), s(ts.surface) {
    stream.handler.terminal = &ts.t.terminal;
    derived = *surface_derived_config_init(c_allocator(), app.config);
    derived.click_repeat_interval_ns = 500'000'000;
    s.config = &derived;
    s.content_scale = {2, 2};
    s.size = SurfaceSize{kPadLeft + cols * kCellWidth + kPadLeft,
                         kPadTop + rows * kCellHeight + kPadTop,
                         kCellWidth,
                         kCellHeight,
                         kPadTop,
                         kPadTop,
                         kPadLeft,
                         kPadLeft};
  }
  ~MouseSurface() {
    stream_terminal_deinit(stream);
    surface_derived_config_deinit(derived);
  }
  MouseSurface(const MouseSurface&) = delete;
  MouseSurface& operator=(const MouseSurface&) = delete;

  terminal::Terminal& terminal() { return ts.t.terminal; }
  terminal::Screen& screen() { return *terminal().active; }
  void feed(std::string_view bytes) { stream_next_slice(stream, bytes); }

  // Host points of pixel `fx` across, the middle down, of a viewport cell.
  static double px(uint16_t col, uint32_t fx = 2) { return (kPadLeft + col * kCellWidth + fx) / 2.0; }
  static double py(uint32_t row) { return (kPadTop + row * kCellHeight + kCellHeight / 2) / 2.0; }

  void move(uint16_t col, uint32_t row, uint32_t mods = 0, uint32_t fx = 2) {
    plinket_surface_mouse_pos(&s, px(col, fx), py(row), static_cast<plinket_input_mods_e>(mods));
  }
  void move_points(double x, double y, uint32_t mods = 0) {
    plinket_surface_mouse_pos(&s, x, y, static_cast<plinket_input_mods_e>(mods));
  }
  bool button(bool press, plinket_input_mouse_button_e b = PLINKET_MOUSE_LEFT, uint32_t mods = 0) {
    return plinket_surface_mouse_button(&s, press ? PLINKET_MOUSE_PRESS : PLINKET_MOUSE_RELEASE, b,
                                        static_cast<plinket_input_mods_e>(mods));
  }
  // A press and release at a cell, the clock moved on by `after_ms` first.
  void click(uint16_t col, uint32_t row, uint32_t mods = 0, uint64_t after_ms = 100) {
    g_test_now_ns += after_ms * 1'000'000;
    move(col, row, mods);
    button(true, PLINKET_MOUSE_LEFT, mods);
    button(false, PLINKET_MOUSE_LEFT, mods);
  }

  std::string point(terminal::Pin pin) {
    std::optional<terminal::Point> p =
        terminal::page_list_point_from_pin(screen().pages, terminal::PointTag::screen, pin);
    if (!p) return "?";
    return std::to_string(p->x) + "," + std::to_string(p->y);
  }
  std::string ends(const std::optional<terminal::Selection>& selection) {
    if (!selection) return "none";
    std::string out =
        point(terminal::selection_start(*selection)) + "-" + point(terminal::selection_end(*selection));
    return selection->rectangle ? out + " rect" : out;
  }
  std::string selected() { return ends(screen().selection); }
  std::string selected_text() {
    if (!screen().selection) return "none";
    return terminal::format_screen_text(screen(), {.unwrap = true}, *screen().selection);
  }

  terminal::Pin pin(uint16_t x, uint32_t y) {
    return *terminal::page_list_pin(screen().pages, {.x = x, .y = y, .tag = terminal::PointTag::viewport});
  }

  // Every io message queued so far, in order; writes are dropped.
  std::vector<IoMessage> io_messages() {
    std::vector<IoMessage> out;
    while (auto message = mailbox_pop(&ts.io_mailbox)) {
      IoMessage m{message->tag};
      if (message->tag == termio::TermioMessageTag::selection_scroll) {
        m.flag = termio::termio_message_payload<bool>(*message);
      }
      out.push_back(m);
      termio_message_deinit(*message);
    }
    return out;
  }

  // The texts of the host actions with `tag`.
  std::vector<std::string> action_texts(plinket_action_tag_e tag) {
    std::vector<std::string> out;
    for (const RecordedAction& a : app.host.actions) {
      if (a.action.tag == tag) out.push_back(a.text);
    }
    return out;
  }
  std::vector<uint32_t> shapes() {
    std::vector<uint32_t> out;
    for (const RecordedAction& a : app.host.actions) {
      if (a.action.tag == PLINKET_ACTION_MOUSE_SHAPE) out.push_back(a.action.action.mouse_shape);
    }
    return out;
  }
};

}  // namespace plinket::runtime
