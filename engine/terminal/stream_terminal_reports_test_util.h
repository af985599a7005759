// A terminal with a stream over its own handler, for tests, whose write
// callback records every reply, so a test compares what a query sent (by a
// call or by bytes fed) with the bytes it expects.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {

struct RecordingHandler {
  TestTerminal t;
  TerminalStream stream;
  StreamTerminalHandler& handler = stream.handler;
  std::vector<std::string> replies;
  // What the host callbacks answer, once a test installs them.
  std::optional<TerminalSize> size;
  std::string answer;  // enquiry and xtversion
  DeviceAttributes attributes;
  std::optional<ColorScheme> scheme;
  std::vector<bool> synchronized;  // each synchronized_output call

  RecordingHandler(uint16_t cols, uint16_t rows) : t(cols, rows) {
    handler.terminal = &t.terminal;
    handler.callbacks.userdata = this;
    handler.callbacks.write = [](StreamTerminalHandler& h, std::span<const uint8_t> bytes) {
      static_cast<RecordingHandler*>(h.callbacks.userdata)->replies.emplace_back(bytes.begin(), bytes.end());
    };
  }
  ~RecordingHandler() { stream_terminal_deinit(stream); }
  RecordingHandler(const RecordingHandler&) = delete;
  RecordingHandler& operator=(const RecordingHandler&) = delete;

  static RecordingHandler& of(StreamTerminalHandler& h) {
    return *static_cast<RecordingHandler*>(h.callbacks.userdata);
  }

  Terminal& terminal() { return t.terminal; }

  void feed(std::string_view bytes) { stream_next_slice(stream, bytes); }

  void answer_size() {
    handler.callbacks.size = [](StreamTerminalHandler& h) { return of(h).size; };
  }
  void answer_enquiry() {
    handler.callbacks.enquiry = [](StreamTerminalHandler& h) { return of(h).answer_bytes(); };
  }
  void answer_xtversion() {
    handler.callbacks.xtversion = [](StreamTerminalHandler& h) { return of(h).answer_bytes(); };
  }
  void answer_device_attributes() {
    handler.callbacks.device_attributes = [](StreamTerminalHandler& h) { return of(h).attributes; };
  }
  void answer_color_scheme() {
    handler.callbacks.color_scheme = [](StreamTerminalHandler& h) { return of(h).scheme; };
  }
  void record_synchronized_output() {
    handler.callbacks.synchronized_output = [](StreamTerminalHandler& h, bool begin) {
      of(h).synchronized.push_back(begin);
    };
  }
  std::span<const uint8_t> answer_bytes() const {
    return {reinterpret_cast<const uint8_t*>(answer.data()), answer.size()};
  }

  // Every reply since the last call, joined.
  std::string take() {
    std::string all;
    for (const std::string& reply : replies) all += reply;
    replies.clear();
    return all;
  }
};

}  // namespace plinket::terminal
