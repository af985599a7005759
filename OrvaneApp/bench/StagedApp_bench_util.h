// Helpers of the staged application's benchmarks: a private home for one
// start, the start itself up to a window with a prompt, and the figures
// printed against their targets.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {

using Clock = std::chrono::steady_clock;

inline void printAgainst(const char* figure, double value, const char* unit, const char* target) {
  std::printf("%-44s %10.2f %-5s (target %s)\n", figure, value, unit, target);
}

// The sample at `p` (0 to 1) of the sorted samples; 0 without any.
inline double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
  return samples[at];
}

inline double median(std::vector<double> samples) { return percentile(std::move(samples), 0.5); }

// A private home for one start, gone with it.
struct Home {
  fs::path path;
  Home() {
    char pattern[] = "/tmp/orvane-bench-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Home() {
    std::error_code ignored;
    // The icon helper a start left would draw into the home once removed.
    endIconHelpers(path);
    fs::remove_all(path, ignored);
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;
};

// The application with its first window and a prompt drawn in it.
struct Started {
  std::unique_ptr<App> app;
  ::Window window = 0;
  Clock::time_point mapped;   // when its window was first seen
  Clock::time_point painted;  // when the window first showed a frame
  Clock::time_point prompt;   // when the prompt showed
};

// Whether the window shows a frame of its own: more than the one colour an
// unpainted window has.
inline bool windowPainted(XServer& x, ::Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.display, window, &attributes)) return false;
  XImage* image = XGetImage(x.display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool painted = false;
  for (int y = 0; y < attributes.height && !painted; y += 2) {
    for (int x0 = 0; x0 < attributes.width && !painted; x0 += 2) painted = XGetPixel(image, x0, y) != first;
  }
  XDestroyImage(image);
  return painted;
}

// ORVANE_BENCH_PROGRAM names another build of the executable to start.
inline Started startWithPrompt(XServer& x, const fs::path& home,
                               const std::map<std::string, std::string>& environment = {}) {
  const char* program = std::getenv("ORVANE_BENCH_PROGRAM");
  Started started{std::make_unique<App>(home, AppOptions{.program = program != nullptr ? program : "",
                                                         .output = home / "orvane.log",
                                                         .environment = environment}),
                  0};
  const auto deadline = Clock::now() + 60s;
  std::optional<::Window> window;
  bool painted = false;
  while (Clock::now() < deadline) {
    if (!window && (window = x.windowOf(started.app->pid()))) started.mapped = Clock::now();
    if (window && !painted && (painted = windowPainted(x, *window))) started.painted = Clock::now();
    if (window && painted && x.markedPixels(*window) > 50) {
      started.window = *window;
      started.prompt = Clock::now();
      break;
    }
    std::this_thread::sleep_for(2ms);
  }
  return started;
}

// The X server this process draws through: the Xvfb that holds its
// authority file.
inline std::optional<pid_t> xServerPid() {
  const char* authority = std::getenv("XAUTHORITY");
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string comm = readFile(entry.path() / "comm");
    if (comm != "Xvfb\n") continue;
    std::string command = readFile(entry.path() / "cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    if (authority == nullptr || command.find(authority) != std::string::npos) return std::stoi(name);
  }
  return std::nullopt;
}

}  // namespace orvane::testing
