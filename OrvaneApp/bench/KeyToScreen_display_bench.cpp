// A key's echo as a user sees it: a printable key typed with XTEST, timed
// from the fake key event to the first change of the echoed glyph's pixels
// in the X server's framebuffer, idle (at a bash prompt with nothing
// running) and into `cat` beside a second window flooding `yes`. Prints
// the median and the 99th percentile against the target, which way of
// drawing showed the echoes, and each station's share of the median:
// the application marks them as signposts in a file this maps too
// (PLINKET_SIGNPOST_FILE), on the clock the benchmark reads. Run with the
// other staged benchmarks (see StagedApp_display_bench.cpp).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/mman.h>
#include <time.h>

#include <cmath>
#include <new>
#include <random>

#include "OrvaneApp/bench/StagedApp_bench_util.h"
#include "pkg/macos/os_signpost.h"

// After Xlib, as the helpers have it.
#include <X11/extensions/Xdamage.h>

namespace orvane::testing {
namespace {

constexpr int kSamples = 200;
constexpr int kWarmUp = 5;

namespace signpost = plinket::macos;

// CLOCK_MONOTONIC_RAW, the signposts' clock, in nanoseconds.
uint64_t rawNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
}

// The file the application writes its signposts into, mapped here too.
class Signposts {
 public:
  struct Event {
    uint64_t ns = 0, id = 0;
    uint32_t station = 0;
  };

  explicit Signposts(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    void* mapped = MAP_FAILED;
    if (ftruncate(fd, sizeof(signpost::SignpostFile)) == 0)
      mapped = mmap(nullptr, sizeof(signpost::SignpostFile), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped != MAP_FAILED) file_ = new (mapped) signpost::SignpostFile;
  }
  ~Signposts() {
    if (file_ != nullptr) munmap(file_, sizeof(signpost::SignpostFile));
  }
  Signposts(const Signposts&) = delete;
  Signposts& operator=(const Signposts&) = delete;

  uint64_t written() const { return file_ != nullptr ? file_->next.load() : 0; }

  // The events written since `from` that are still in the ring, oldest
  // first; one being written is left out.
  std::vector<Event> since(uint64_t from) const {
    std::vector<Event> events;
    const uint64_t to = written();
    if (to > from + signpost::kSignpostFileCapacity) from = to - signpost::kSignpostFileCapacity;
    for (uint64_t i = from; i < to; ++i) {
      const signpost::SignpostFileRecord& record = file_->records[i % signpost::kSignpostFileCapacity];
      if (record.sequence.load(std::memory_order_acquire) != i + 1) continue;
      Event event{record.ns, record.id, record.station};
      std::atomic_thread_fence(std::memory_order_acquire);
      if (record.sequence.load(std::memory_order_relaxed) == i + 1) events.push_back(event);
    }
    return events;
  }

 private:
  signpost::SignpostFile* file_ = nullptr;
};

// Which of the window's two ways of drawing showed a key's echo: its own
// render, at once after the display pass, or the frame clock's paint.
enum class Path { own_render, clock_paint, unknown };

const char* pathName(Path path) {
  switch (path) {
    case Path::own_render:
      return "the window's own render";
    case Path::clock_paint:
      return "the frame clock's paint";
    case Path::unknown:
      break;
  }
  return "no frame seen";
}

using Stations = std::array<double, signpost::kSignpostStations>;

struct Road {
  Stations times;
  Path path = Path::unknown;
};

// The times of one key's stations, from the key's event (in the toolkit's
// window W) and the surface S its bytes went to: each station is the
// first event of its kind after the one before, the engine's of S, the
// main thread's frame stations of W. NaN where one was not seen (the
// next one is looked for after the one before). The renderer is woken as
// the output begins to be applied, so its wake-up is looked for from the
// echo's read on.
// After the display pass the road forks: the window's own render takes a
// snapshot before any clock tick, and the clock's paint that follows it
// finds nothing new, so its stations belong to a later frame and are left
// out; otherwise the clock's tick, its snapshot and its paint drew it.
Road stationTimes(const std::vector<Signposts::Event>& events, uint64_t pressed) {
  Road road;
  Stations& times = road.times;
  times.fill(NAN);
  uint64_t latest = pressed, window = 0, surface = 0, read = pressed;
  const auto first = [&](uint32_t station, uint64_t after) {
    const bool engine = station > uint32_t(signpost::Signpost::key_sent) &&
                        station <= uint32_t(signpost::Signpost::layer_contents);
    const bool toolkit = station > uint32_t(signpost::Signpost::layer_contents);
    return std::find_if(events.begin(), events.end(), [&](const Signposts::Event& event) {
      return event.station == station && event.ns >= after && (!engine || event.id == surface) &&
             (!toolkit || event.id == window);
    });
  };
  const auto take = [&](uint32_t station, std::vector<Signposts::Event>::const_iterator found) {
    latest = std::max(latest, found->ns);
    times[station - 1] = double(found->ns - pressed) / 1e6;
  };
  for (uint32_t station = 1; station <= uint32_t(signpost::Signpost::display_pass); ++station) {
    const auto found =
        first(station, station == uint32_t(signpost::Signpost::renderer_woken) ? read : latest);
    if (found == events.end()) continue;
    if (station == uint32_t(signpost::Signpost::key_event)) window = found->id;
    if (station == uint32_t(signpost::Signpost::key_sent)) surface = found->id;
    if (station == uint32_t(signpost::Signpost::pty_read)) read = found->ns;
    take(station, found);
  }
  constexpr auto tick = uint32_t(signpost::Signpost::frame_clock),
                 shot = uint32_t(signpost::Signpost::snapshot),
                 painted = uint32_t(signpost::Signpost::frame_painted);
  const auto clock = first(tick, latest), own = first(shot, latest);
  if (own != events.end() && (clock == events.end() || own->ns < clock->ns)) {
    road.path = Path::own_render;
    take(shot, own);
    return road;
  }
  if (clock == events.end()) return road;
  road.path = Path::clock_paint;
  take(tick, clock);
  for (const uint32_t station : {shot, painted}) {
    const auto found = first(station, latest);
    if (found != events.end()) take(station, found);
  }
  return road;
}

// The slowest samples' roads, station by station (time since the key, in
// ms; "-" where one was not seen or was not on the road that drew), for
// whoever brings the 99th percentile down.
void printSlowest(const std::vector<Road>& roads, const std::vector<double>& samples) {
  std::vector<size_t> order(samples.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return samples[a] > samples[b]; });
  const size_t shown = std::min<size_t>(order.size(), 4);
  std::printf("  the %zu slowest samples, each station's time since the key:\n", shown);
  for (size_t n = 0; n < shown; ++n) {
    const size_t i = order[n];
    std::printf("    %6.2f ms:", samples[i]);
    for (const double time : roads[i].times) {
      if (std::isnan(time)) {
        std::printf(" -");
      } else {
        std::printf(" %.2f", time);
      }
    }
    std::printf("  (%s)\n", pathName(roads[i].path));
  }
}

// How many samples each way of drawing showed, and their median.
void printPaths(const std::vector<Road>& roads, const std::vector<double>& samples) {
  std::printf("  drawn by");
  const char* separator = "";
  for (const Path path : {Path::own_render, Path::clock_paint, Path::unknown}) {
    std::vector<double> drawn;
    for (size_t i = 0; i < roads.size(); ++i)
      if (roads[i].path == path) drawn.push_back(samples[i]);
    if (drawn.empty() && path == Path::unknown) continue;
    std::printf("%s %s in %zu of %zu samples", separator, pathName(path), drawn.size(), samples.size());
    if (!drawn.empty()) std::printf(" (median %.2f ms)", median(drawn));
    separator = ",";
  }
  std::printf("\n");
}

// Each station's part of the road (from the latest station seen before it;
// none where it overlaps one), median over the samples that saw it on the
// road that drew, and its share of the whole median.
void printStations(const std::vector<Road>& roads, const std::vector<double>& samples) {
  std::vector<std::vector<double>> parts(signpost::kSignpostStations + 1);
  for (size_t i = 0; i < roads.size(); ++i) {
    double last = 0;
    for (uint32_t s = 0; s < signpost::kSignpostStations; ++s) {
      if (std::isnan(roads[i].times[s])) continue;
      parts[s].push_back(std::max(0.0, roads[i].times[s] - last));
      last = std::max(last, roads[i].times[s]);
    }
    parts.back().push_back(std::max(0.0, samples[i] - last));
  }
  if (parts.front().empty()) {
    std::printf("  no stations: the application wrote no signposts\n");
    return;
  }
  const double whole = median(samples);
  printPaths(roads, samples);
  std::printf("  each station's part, median, and its share of the median (samples that saw it):\n");
  for (uint32_t s = 0; s <= signpost::kSignpostStations; ++s) {
    const char* name =
        s < signpost::kSignpostStations ? signpost::kSignpostStationNames[s].data() : "X server's copy";
    const double part = median(parts[s]);
    std::printf("    to %-16s %7.2f ms %6.1f %%  (%zu)\n", name, part, whole > 0 ? part / whole * 100 : 0,
                parts[s].size());
  }
  // A paint less than a refresh before holds back the clock's next one:
  // the samples the clock drew late, and the road of the others.
  const size_t clock = uint32_t(signpost::Signpost::frame_clock) - 1;
  std::vector<double> unheld;
  size_t held = 0;
  for (size_t i = 0; i < roads.size(); ++i) {
    const double pass = roads[i].times[clock - 1], painted = roads[i].times[clock];
    if (!std::isnan(pass) && !std::isnan(painted) && painted - pass > 2) {
      ++held;
    } else {
      unheld.push_back(samples[i]);
    }
  }
  std::printf(
      "  in %zu of %zu samples the frame clock drew over 2 ms after the pass; the others' median %.2f ms\n",
      held, samples.size(), unheld.empty() ? 0.0 : median(unheld));
  printSlowest(roads, samples);
}

// Where the terminal's cells are in its window, found from two inverse
// bars of ten cells drawn on rows 0 and 2 (then cleared: cells with a
// background of their own cost every frame a pass over the whole screen).
struct CellGrid {
  int x = 0, y = 0;  // the top left of cell (0, 0)
  int width = 0, height = 0;
  unsigned long background = 0;
};

// A row's run of one colour that stands out from the background.
struct Run {
  int x = 0, length = 0;
};

std::optional<Run> barRun(XImage* image, int y, int width, unsigned long background) {
  for (int x = 0; x < width; ++x) {
    const unsigned long colour = XGetPixel(image, x, y);
    if (XServer::distance(colour, background) < 200) continue;
    int end = x;
    while (end + 1 < width && XServer::distance(XGetPixel(image, end + 1, y), colour) < 40) ++end;
    if (end - x + 1 >= 30) return Run{x, end - x + 1};
    x = end;
  }
  return std::nullopt;
}

std::optional<CellGrid> findGrid(XServer& x, ::Window window) {
  const XServer::Size size = x.sizeOf(window);
  XImage* image = XGetImage(x.display, window, 0, 0, size.width, size.height, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const unsigned long background = XServer::commonestPixel(image, size.width, size.height);
  // Bands of rows that hold the same run, top to bottom.
  struct Band {
    Run run;
    int top = 0, rows = 0;
  };
  std::vector<Band> bands;
  for (int y = 0; y < size.height; ++y) {
    const std::optional<Run> run = barRun(image, y, size.width, background);
    if (!run || run->length > size.width / 2) continue;
    if (!bands.empty() && bands.back().top + bands.back().rows == y && bands.back().run.x == run->x &&
        std::abs(bands.back().run.length - run->length) <= 1) {
      ++bands.back().rows;
    } else {
      bands.push_back({*run, y, 1});
    }
  }
  XDestroyImage(image);
  for (size_t i = 0; i + 1 < bands.size(); ++i) {
    const Band& first = bands[i];
    const Band& third = bands[i + 1];
    const int height = (third.top - first.top) / 2;
    if (third.run.x != first.run.x || std::abs(third.run.length - first.run.length) > 1 || height < 6 ||
        std::abs(first.rows - height) > 2 || std::abs(third.rows - first.rows) > 1)
      continue;
    return CellGrid{first.run.x, first.top, first.run.length / 10, height, background};
  }
  return std::nullopt;
}

// Whether a cell shows a glyph: some of its pixels stand out from the
// background and some do not. An empty cell and the block cursor are each
// of one colour.
bool showsGlyph(XServer& x, ::Window window, const CellGrid& grid, int column, int row) {
  XImage* image = XGetImage(x.display, window, grid.x + column * grid.width, grid.y + row * grid.height,
                            grid.width, grid.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  int marked = 0;
  for (int y = 0; y < grid.height; ++y)
    for (int x0 = 0; x0 < grid.width; ++x0)
      marked += XServer::distance(XGetPixel(image, x0, y), grid.background) > 200;
  XDestroyImage(image);
  const int area = grid.width * grid.height;
  return marked * 33 > area && marked * 4 < area * 3;
}

// Waits until the top row's cell shows a glyph (or none); woken by the
// damage the X server reports on the window, with a short poll beside it.
bool waitForCell(XServer& x, ::Window window, Damage damage, int damageEvent, const CellGrid& grid,
                 int column, bool glyph, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (true) {
    if (showsGlyph(x, window, grid, column, 0) == glyph) return true;
    if (Clock::now() > deadline) return false;
    pollfd fd{.fd = ConnectionNumber(x.display), .events = POLLIN, .revents = 0};
    if (XPending(x.display) == 0) poll(&fd, 1, 1);
    while (XPending(x.display) > 0) {
      XEvent event;
      XNextEvent(x.display, &event);
      if (event.type == damageEvent + XDamageNotify) XDamageSubtract(x.display, damage, None, None);
    }
  }
}

void keyEvent(XServer& x, KeySym sym, bool down) {
  XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, sym), down ? True : False, CurrentTime);
  XFlush(x.display);
}

// Opens a second window that floods `yes` and moves it beside the first.
bool startFlood(XServer& x, Started& started) {
  x.focus(started.window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  std::optional<::Window> second;
  if (!waitFor([&] {
        for (::Window window : x.windowsOf(started.app->pid()))
          if (window != started.window) second = window;
        return second && x.markedPixels(*second) > 50;
      }))
    return false;
  XMoveWindow(x.display, *second, x.sizeOf(started.window).width + 16, 0);
  x.focus(*second);
  x.type("yes\n");
  std::this_thread::sleep_for(500ms);
  return true;
}

void BM_KeyToScreen(benchmark::State& state, bool flood) {
  XServer x;
  if (x.display == nullptr) return state.SkipWithError("needs an X display");
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(x.display, &damageEvent, &damageError))
    return state.SkipWithError("the X server has no DAMAGE extension");
  for (auto _ : state) {
    Home home;
    Signposts signposts(home.path / "signposts");
    Started started =
        startWithPrompt(x, home.path, {{"PLINKET_SIGNPOST_FILE", (home.path / "signposts").string()}});
    if (started.window == 0) return state.SkipWithError("no prompt was drawn");
    if (flood && !startFlood(x, started)) return state.SkipWithError("the flooding window did not start");
    x.focus(started.window);
    // Idle, the letter goes to bash's line editor at a prompt of two cells
    // with nothing running (a running command turns the window's status
    // ring, which paints all the time); beside a flood, to `cat`.
    const int column = flood ? 0 : 2;
    const std::string then = flood ? "clear; cat" : "PS1='$ '; clear";
    x.type("clear; printf '\\033[7m%10s\\033[m\\n\\n\\033[7m%10s\\033[m\\n' '' ''; read -r _; " + then +
           "\n");
    std::optional<CellGrid> grid;
    if (!waitFor([&] { return (grid = findGrid(x, started.window)).has_value(); }, 20s))
      return state.SkipWithError("the bars that give the cells' places were not found");
    // The letters then go on the top row of a clear screen.
    x.key(XK_Return, false);
    if (!waitFor([&] { return !findGrid(x, started.window).has_value(); }, 20s))
      return state.SkipWithError("the bars were not cleared");
    if (!flood && !waitFor([&] { return showsGlyph(x, started.window, *grid, 0, 0); }, 20s))
      return state.SkipWithError("the short prompt was not drawn");
    std::this_thread::sleep_for(300ms);
    const Damage damage = XDamageCreate(x.display, started.window, XDamageReportNonEmpty);
    std::mt19937 random(89);
    std::uniform_int_distribution<int> pause(50, 150);
    std::vector<double> samples;
    std::vector<Road> roads;
    for (int i = 0; i < kWarmUp + kSamples; ++i) {
      if (!waitForCell(x, started.window, damage, damageEvent, *grid, column, false, 5000ms))
        return state.SkipWithError("the echo was not erased");
      // Idle between keys as between a typist's, at no fixed phase of the
      // frame clock.
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      XDamageSubtract(x.display, damage, None, None);
      // A new letter each time, so that every echo is a frame not drawn
      // before.
      const KeySym letter = XK_a + i % 26;
      const uint64_t before = signposts.written();
      const uint64_t pressed = rawNs();
      keyEvent(x, letter, true);
      if (!waitForCell(x, started.window, damage, damageEvent, *grid, column, true, 5000ms))
        return state.SkipWithError("the echo never showed");
      const double ms = double(rawNs() - pressed) / 1e6;
      // The frame's last stations may come after its pixels; the erase
      // waits as the next key does.
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      if (i >= kWarmUp) {
        samples.push_back(ms);
        roads.push_back(stationTimes(signposts.since(before), pressed));
      }
      keyEvent(x, letter, false);
      keyEvent(x, XK_BackSpace, true);
      keyEvent(x, XK_BackSpace, false);
    }
    XDamageDestroy(x.display, damage);
    const double p50 = percentile(samples, 0.5), p99 = percentile(samples, 0.99);
    state.counters["median_ms"] = p50;
    state.counters["p99_ms"] = p99;
    printAgainst(flood ? "key to screen beside a flood, median" : "key to screen, idle, median", p50, "ms",
                 flood ? "<= 2.5 ms" : "<= 1.5 ms");
    printAgainst(flood ? "key to screen beside a flood, p99" : "key to screen, idle, p99", p99, "ms",
                 flood ? "<= 6 ms" : "<= 3 ms");
    printStations(roads, samples);
  }
}
BENCHMARK_CAPTURE(BM_KeyToScreen, idle, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyToScreen, beside_flood, true)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane::testing
