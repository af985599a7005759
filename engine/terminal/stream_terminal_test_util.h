// A terminal fed through a stream over its own handler, for tests: bytes
// in, the state probe's rows and cursor out. The host callbacks are
// optional; with `record_host` set each one appends a line to `host` (and a
// reply to `written`), so a test sees what would reach the host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {

struct StreamTerminalTest {
  TestTerminal t;
  TerminalStream stream;
  std::vector<std::string> host;
  std::string written;

  StreamTerminalTest(uint16_t cols, uint16_t rows, bool record_host = false) : t(cols, rows) {
    stream.handler.terminal = &t.terminal;
    if (record_host) record_host_calls();
  }
  ~StreamTerminalTest() { stream_terminal_deinit(stream); }
  StreamTerminalTest(const StreamTerminalTest&) = delete;
  StreamTerminalTest& operator=(const StreamTerminalTest&) = delete;

  Terminal& terminal() { return t.terminal; }
  Screen& screen() { return *t.terminal.active; }
  StreamTerminalHandler& handler() { return stream.handler; }

  void feed(std::string_view bytes) { stream_next_slice(stream, bytes); }

  // The same bytes one at a time through the per-byte path.
  void feed_bytewise(std::string_view bytes) {
    for (char c : bytes) stream_next_slice(stream, std::string_view(&c, 1));
  }

  ProbeState state() { return probe_state(t.terminal); }
  std::vector<std::string> rows() { return state().rows; }
  std::string cursor() { return state().cursor; }

  // Each row's text alone, trailing blanks dropped.
  std::vector<std::string> text() {
    std::vector<std::string> out;
    for (const std::string& row : rows()) out.push_back(row.substr(0, row.find('|')));
    return out;
  }

  void record_host_calls() {
    HostCallbacks& c = stream.handler.callbacks;
    c.userdata = this;
    c.write = [](StreamTerminalHandler& h, std::span<const uint8_t> bytes) {
      self(h).written.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      self(h).host.push_back("write");
    };
    c.bell = [](StreamTerminalHandler& h) { self(h).host.push_back("bell"); };
    c.desktop_notification = [](StreamTerminalHandler& h, const DesktopNotification& n) {
      self(h).host.push_back("desktop_notification " + std::string(n.title) + " " + std::string(n.body));
    };
    c.progress_report = [](StreamTerminalHandler& h, const ProgressReport& r) {
      self(h).host.push_back("progress_report " + std::to_string(int(r.state)) +
                             (r.progress ? " " + std::to_string(*r.progress) : ""));
    };
    c.program_status = [](StreamTerminalHandler& h, const ProgramStatusReport& r) {
      self(h).host.push_back("program_status " + std::to_string(r.state) + " \"" + std::string(r.text) + "\"");
    };
    c.full_reset = [](StreamTerminalHandler& h) { self(h).host.push_back("full_reset"); };
    c.resize = [](StreamTerminalHandler& h, WindowSize size) {
      self(h).host.push_back("resize " + std::to_string(size.rows) + " " + std::to_string(size.columns));
    };
    c.synchronized_output = [](StreamTerminalHandler& h, bool begin) {
      self(h).host.push_back(std::string("synchronized_output ") + (begin ? "true" : "false"));
    };
  }

  static StreamTerminalTest& self(StreamTerminalHandler& h) {
    return *static_cast<StreamTerminalTest*>(h.callbacks.userdata);
  }
};

// Warnings go to standard error for the duration of a test, where
// CaptureStderr sees them.
class StreamTerminalLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  }
  void TearDown() override { global_state().log_destinations = saved_; }

  LogDestinations saved_;
};

}  // namespace plinket::terminal
