// A surface whose child writes what it receives (termio's replies) to a
// file, for the tests of the io thread's handlers.
#pragma once

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/termio/surface_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {

// Control bytes are made visible (ESC as "^["), and a marker ("#") shows
// that everything before it has arrived.
struct EchoSurface {
  TempDir dir;
  std::string path = dir.str() + "/received";
  std::string script = "stty raw -echo; echo ready; exec cat -v > '" + path + "'";
  TestSurface s{{"/bin/sh", "-c", script}};

  EchoSurface() {
    s.start();
    EXPECT_TRUE(s.wait_for_screen("ready"));
  }

  // What arrived since the last call, up to the marker.
  std::string received() {
    s.queue("#");
    auto deadline = std::chrono::steady_clock::now() + kEventLimit;
    std::string text;
    size_t marker = std::string::npos;
    while (marker == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::ifstream in(path, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
      marker = text.find('#', consumed);
    }
    EXPECT_NE(marker, std::string::npos) << text;
    if (marker == std::string::npos) return text;
    std::string before = text.substr(consumed, marker - consumed);
    consumed = marker + 1;
    return before;
  }

  size_t consumed = 0;
};

}  // namespace plinket::termio
