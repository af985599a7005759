// What reaches the window's pixels besides text: images that programs
// send, colours they set, bold faces, emoji, joined box-drawing lines, the
// minimum contrast, the configured background image and custom shaders,
// and frames at the desktop's scale. The pictures are made here, with
// colours that nothing else in a terminal shows.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/display_test/MouseRecorder_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

constexpr unsigned long kRed = 0xff0000, kBlue = 0x0000ff, kGreen = 0x00c000;

uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xffffffff;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::string bigEndian(uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string chunk(const std::string& type, const std::string& data) {
  return bigEndian(uint32_t(data.size())) + type + data + bigEndian(crc32(type + data));
}

// `raw` as a zlib stream of one stored deflate block: the images here stay
// below its 65535 bytes.
std::string storedZlib(const std::string& raw) {
  uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  const uint16_t length = uint16_t(raw.size());
  std::string zlib = {
      '\x78', '\x01', '\x01', char(length), char(length >> 8), char(~length), char(~length >> 8)};
  return zlib + raw + bigEndian((b << 16) | a);
}

// A PNG of any colour type and depth from its rows, without their filter
// bytes, and its palette when it has one; stored without compression.
std::string pngOfRows(uint32_t width, const std::vector<std::string>& rows, char type, char depth,
                      const std::string& palette = {}) {
  std::string raw;
  for (const std::string& row : rows) raw += '\0' + row;
  const std::string header = bigEndian(width) + bigEndian(uint32_t(rows.size())) + std::string{depth, type, 0, 0, 0};
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + (palette.empty() ? "" : chunk("PLTE", palette)) +
         chunk("IDAT", storedZlib(raw)) + chunk("IEND", "");
}

// An RGB PNG whose pixel (x, y) has the colour `colour(x, y)`.
template <typename Colour>
std::string png(uint32_t width, uint32_t height, Colour colour) {
  std::vector<std::string> rows(height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned long rgb = colour(x, y);
      rows[y] += {char(rgb >> 16), char(rgb >> 8), char(rgb)};
    }
  }
  return pngOfRows(width, rows, 2, 8);
}

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= uint8_t(bytes[i + 2]);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

// The bounding box of the pixels near a colour, and how many there are.
struct Region {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  size_t count = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

struct Picture {
  std::vector<unsigned long> pixels;
  int width = 0, height = 0;
  unsigned long at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  Region near(unsigned long colour, int limit = 60) const {
    Region region;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (XServer::distance(at(x, y), colour) > limit) continue;
        region.left = std::min(region.left, x);
        region.right = std::max(region.right, x);
        region.top = std::min(region.top, y);
        region.bottom = std::max(region.bottom, y);
        ++region.count;
      }
    }
    return region;
  }
  // Whether the pixels of the colour are one solid rectangle.
  bool solid(unsigned long colour, int limit = 6) const {
    const Region region = near(colour, limit);
    return region.count > 0 && region.count == size_t(region.width()) * region.height();
  }
};

// Rows of ink (pixels far from the background) between rows without, in
// the terminal's rectangle inside its rounded corners (its padding is
// wider): where each lies and its ink, a row at a time.
struct InkBand {
  int top, bottom, left, right;
  std::vector<uint8_t> ink;
  size_t count() const { return size_t(std::count(ink.begin(), ink.end(), 1)); }
};
std::vector<InkBand> inkBands(const Picture& now, unsigned long background) {
  std::vector<InkBand> bands;
  Region terminal = now.near(background, 0);
  if (terminal.count == 0) return bands;
  terminal.left += 8, terminal.right -= 8;
  const auto inked = [&](int x0, int y) { return XServer::distance(now.at(x0, y), background) > 100; };
  for (int y = terminal.top; y <= terminal.bottom; ++y) {
    int left = terminal.right + 1, right = -1;
    for (int x0 = terminal.left; x0 <= terminal.right; ++x0)
      if (inked(x0, y)) left = std::min(left, x0), right = std::max(right, x0);
    if (right < 0) continue;
    if (bands.empty() || bands.back().bottom != y - 1) bands.push_back({y, y, left, right, {}});
    InkBand& band = bands.back();
    band.bottom = y, band.left = std::min(band.left, left), band.right = std::max(band.right, right);
  }
  for (InkBand& band : bands)
    for (int y = band.top; y <= band.bottom; ++y)
      for (int x0 = band.left; x0 <= band.right; ++x0) band.ink.push_back(inked(x0, y));
  return bands;
}

constexpr std::string_view kBlock = "\xe2\x96\x88";

// A codepoint's UTF-8 bytes, of three or four, as printf escapes.
std::string printfEscaped(char32_t codepoint) {
  std::vector<unsigned char> bytes;
  if (codepoint >= 0x10000) {
    bytes = {static_cast<unsigned char>(0xf0 | codepoint >> 18), static_cast<unsigned char>(0x80 | (codepoint >> 12 & 0x3f))};
  } else {
    bytes = {static_cast<unsigned char>(0xe0 | codepoint >> 12)};
  }
  bytes.push_back(static_cast<unsigned char>(0x80 | (codepoint >> 6 & 0x3f)));
  bytes.push_back(static_cast<unsigned char>(0x80 | (codepoint & 0x3f)));
  std::string text;
  for (unsigned char byte : bytes) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    text += escaped;
  }
  return text;
}


class PixelsDisplay : public OrvaneDisplay {
 protected:
  // Empty when the read fails: a window that changes its size in between
  // refuses it.
  Picture picture(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    std::vector<unsigned long> pixels = x.pixels(window, 0, 0, size.width, size.height);
    if (pixels.size() != size_t(size.width) * size.height) return {};
    return {std::move(pixels), size.width, size.height};
  }

  // The window's pixels once they show what `done` waits for.
  Picture shownWhen(::Window window, const std::function<bool(const Picture&)>& done) {
    Picture now;
    EXPECT_TRUE(waitFor([&] { return done(now = picture(window)); })) << "the window never showed it";
    return now;
  }

  // The application's window once its terminal shows, filled with its
  // background colour, on more than a third of the window.
  ::Window showing(App& app, unsigned long background) {
    EXPECT_GT(app.pid(), 0);
    std::optional<::Window> window;
    EXPECT_TRUE(waitFor([&] { return (window = x.windowOf(app.pid())).has_value(); }))
        << "no window appeared";
    if (!window) return 0;
    x.focus(*window);
    EXPECT_TRUE(waitFor([&] {
      const Picture now = picture(*window);
      return now.near(background, 12).count > now.pixels.size() / 3;
    })) << "the terminal does not show "
        << std::hex << background;
    return *window;
  }

  // With the cursor hidden on a cleared screen: a red full block in row 3,
  // column 3, and the blue and the green text (printf escapes) in columns
  // 7 and 11 of that row.
  void runBesideABlock(const std::string& blue, const std::string& green) {
    run("printf '\\e[?25l\\e[2J\\e[3;3H\\e[38;2;255;0;0m" + std::string(kBlock) +
        "\\e[3;7H\\e[38;2;0;0;255m" + blue + "\\e[3;11H\\e[38;2;0;192;0m" + green + "\\e[m'");
  }

  // runBesideABlock's picture on a black terminal at 24 points, once
  // `done` holds for it: the red block and what is near the blue and the
  // green (within `limit`).
  struct BesideABlock {
    Picture shown;
    Region block, blue, green;
    int cell() const { return block.width(); }
  };
  BesideABlock shownBesideABlock(const std::string& blue, const std::string& green, int limit,
                                 const std::function<bool(const BesideABlock&)>& done,
                                 const std::vector<std::string>& settings = {}) {
    std::vector<std::string> all = {"--background=#000000", "--cursor-style-blink=false", "--font-size=24"};
    all.insert(all.end(), settings.begin(), settings.end());
    importSettings(all);
    App app(home);
    const ::Window window = showing(app, 0x000000);
    BesideABlock seen;
    if (window == 0) return seen;
    runBesideABlock(blue, green);
    shownWhen(window, [&](const Picture& now) {
      seen = {now, now.near(kRed, 6), now.near(kBlue, limit), now.near(kGreen, limit)};
      return seen.block.count > 20 && done(seen);
    });
    return seen;
  }

  // Runs a script in the terminal's shell and waits until it wrote its
  // mark; the script then waits, so no prompt draws over what it showed.
  void run(const std::string& script) {
    std::ofstream(home / "show.sh") << script << "\n: >\"$HOME/shown\"\nexec sleep 600\n";
    x.type("bash $HOME/show.sh\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
  }

  // The pictures here are of the engine's own drawing: the font keeps its
  // own weight (on screens of scale 1 the automatic one is thickened) and
  // the window's chrome the desktop's colours (the automatic window theme
  // would tint it and draw its labels in the terminal's foreground).
  void importSettings(std::vector<std::string> arguments) {
    arguments.push_back("--font-thicken=false");
    arguments.push_back("--window-theme=system");
    std::string list;
    for (const std::string& argument : arguments)
      list += (list.empty() ? "\\\"" : ", \\\"") + argument + "\\\"";
    presetDefault(home, "importedTerminalSettings", "{\"string\": \"[" + list + "]\"}");
  }

  // A steady green cursor of the style on black, large enough to measure.
  void importSteadyCursor(const std::string& style) {
    importSettings({"--background=#000000", "--cursor-color=#00c000", "--cursor-style=" + style, "--font-size=24",
                    "--cursor-style-blink=false"});
  }

  // A program reading a password turns echo off, in the window whose
  // green block cursor shows at the prompt: the block and, once the
  // cursor became a padlock on the next line, the padlock.
  std::pair<Region, Region> passwordPadlock(::Window window) {
    // The focused window's block cursor: one solid rectangle (an unfocused
    // window draws it hollow).
    const Picture prompt =
        shownWhen(window, [](const Picture& now) { return now.near(kGreen, 40).count > 20 && now.solid(kGreen, 40); });
    const Region block = prompt.near(kGreen, 40);
    EXPECT_GT(block.count, 20u);
    // The cursor's colour in the two lines below the prompt's, where the
    // cursor goes once the line runs and nothing else of the window is.
    const auto below = [&](const Picture& now) {
      Region found;
      const int bottom = std::min(now.height - 1, block.bottom + 3 * block.height());
      for (int y = block.bottom + 1; y <= bottom; ++y) {
        for (int x0 = 0; x0 < now.width; ++x0) {
          if (XServer::distance(now.at(x0, y), kGreen) > 40) continue;
          found.left = std::min(found.left, x0);
          found.right = std::max(found.right, x0);
          found.top = std::min(found.top, y);
          found.bottom = std::max(found.bottom, y);
          ++found.count;
        }
      }
      return found;
    };
    x.type("stty -echo; : >\"$HOME/shown\"; exec sleep 600\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the line did not run";
    // The next line's first cell takes the cursor: the padlock there fills
    // less of its cell than the block did, and not as one rectangle.
    const Picture password = shownWhen(window, [&](const Picture& now) {
      if (now.width != prompt.width || now.height != prompt.height) return false;
      // A padlock has a shackle and a keyhole: no one rectangle.
      const Region lock = below(now);
      return lock.count > 0 && lock.count < block.count * 9 / 10 && lock.count != size_t(lock.width()) * lock.height();
    });
    return {block, below(password)};
  }

  // The underline styles drawn with these settings, as
  // EachUnderlineStyleDrawsItsOwnShape describes them.
  void expectEachUnderlineStyleShape(const std::vector<std::string>& settings) {
    importSettings(settings);
    App app(home);
    const ::Window window = showing(app, 0x000000);
    ASSERT_NE(window, 0u);
    ASSERT_NO_FATAL_FAILURE(run("printf '\\e[2J\\e[H'\n"
                                "for style in 1 2 3 4 5; do\n"
                                "  printf '\\e[58:2::255:0:0m\\e[4:%sm%12s\\e[0m\\n\\n' $style ''\n"
                                "done\n"
                                "printf '\\e[?25l'"));
    // The red rows of each line, nearer each other than the lines are.
    struct Line {
      std::vector<int> rows;
      int left = 1 << 30, right = -1;
      std::vector<bool> columns;  // from `left`, whether the column holds red
      int runs() const {
        int count = 0;
        for (size_t i = 0; i < rows.size(); ++i) count += i == 0 || rows[i] != rows[i - 1] + 1;
        return count;
      }
      int span() const { return rows.back() - rows.front() + 1; }
      // The longest stretch of columns with red, and how many have none.
      int longest() const {
        int best = 0, run = 0;
        for (bool red : columns) best = std::max(best, run = red ? run + 1 : 0);
        return best;
      }
      int gaps() const { return int(std::count(columns.begin(), columns.end(), false)); }
    };
    const auto red = [](unsigned long pixel) {
      return int(pixel >> 16 & 0xff) > 80 && int(pixel >> 8 & 0xff) < 60 && int(pixel & 0xff) < 60;
    };
    const auto lines = [&](const Picture& p) {
      std::vector<Line> found;
      int last = -100;
      for (int y = 0; y < p.height; ++y) {
        int left = 1 << 30, right = -1;
        for (int x0 = 0; x0 < p.width; ++x0) {
          if (!red(p.at(x0, y))) continue;
          left = std::min(left, x0);
          right = std::max(right, x0);
        }
        if (right < 0) continue;
        if (y - last > 8) found.emplace_back();
        last = y;
        Line& line = found.back();
        line.rows.push_back(y);
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
      }
      for (Line& line : found) {
        line.columns.assign(size_t(line.right - line.left + 1), false);
        for (int y : line.rows)
          for (int x0 = line.left; x0 <= line.right; ++x0)
            if (red(p.at(x0, y))) line.columns[size_t(x0 - line.left)] = true;
      }
      return found;
    };
    std::vector<Line> shown;
    shownWhen(window, [&](const Picture& now) { return (shown = lines(now)).size() == 5; });
    ASSERT_EQ(shown.size(), 5u);
    const Line &single = shown[0], &twice = shown[1], &wave = shown[2], &dots = shown[3], &dashes = shown[4];
    EXPECT_EQ(single.runs(), 1);
    EXPECT_EQ(single.gaps(), 0);
    EXPECT_EQ(twice.runs(), 2) << "a double underline is two lines";
    EXPECT_EQ(twice.gaps(), 0);
    EXPECT_GT(wave.span(), single.span() + 1) << "a curly underline rises and falls";
    EXPECT_EQ(wave.gaps(), 0);
    EXPECT_GT(dots.gaps(), 0) << "a dotted underline leaves room between its dots";
    EXPECT_GT(dashes.gaps(), 0) << "a dashed underline leaves room between its dashes";
    EXPECT_GT(dashes.longest(), dots.longest()) << "dashes are longer than dots";
    // Every line runs under the same twelve cells.
    for (const Line* line : {&twice, &wave, &dots, &dashes}) EXPECT_NEAR(line->left, single.left, 3);
  }
  // Two screens of distinct wide characters, each taken in turn from
  // `next`, at a size where they overfill a glyph atlas: every cell of
  // both screens shows its character.
  void expectScreensOfWideCharactersDrawnWhole(const std::function<char32_t()>& next) {
    importSettings(
        {"--background=#000000", "--foreground=#ffffff", "--cursor-style-blink=false", "--font-size=27"});
    App app(home);
    const ::Window window = showing(app, 0x000000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(x.settle(window));
    x.type("stty size >$HOME/size.tmp; mv $HOME/size.tmp $HOME/size.txt\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "size.txt"); }));
    int rows = 0, columns = 0;
    std::istringstream(readFile(home / "size.txt")) >> rows >> columns;
    ASSERT_GT(rows, 4);
    ASSERT_GT(columns, 8);
    const int perRow = columns / 2;
    // A block in the first cell marks the grid, red on the first screen and
    // blue on the next; the ideographs fill the rows below it, and the next
    // screen's replace them once the test has looked.
    const unsigned long marks[2] = {kRed, kBlue};
    std::string script;
    for (int screen = 0; screen < 2; ++screen) {
      const std::string mark = screen == 0 ? "255;0;0" : "0;0;255";
      script += "printf '\\e[?25l\\e[2J\\e[1;1H\\e[38;2;" + mark + "m" + std::string(kBlock) + "\\e[m";
      for (int row = 2; row <= rows; ++row) {
        script += "\\e[" + std::to_string(row) + ";1H";
        for (int i = 0; i < perRow; ++i) script += printfEscaped(next());
      }
      script += "'\n: >\"$HOME/screen" + std::to_string(screen) + "\"\n";
      if (screen == 0) script += "while [ ! -e \"$HOME/next\" ]; do sleep 0.1; done\n";
    }
    std::ofstream(home / "show.sh") << script << "exec sleep 600\n";
    x.type("bash $HOME/show.sh\n");
    // The cells without ink between the marked grid's rows and columns, as
    // far as the window shows them: a pane of 80 columns at this size is
    // wider than the screen, and the canvas lets it run past the window.
    using Cells = std::vector<std::pair<int, int>>;
    const auto blankCells = [&](const Picture& now, unsigned long mark) -> std::optional<Cells> {
      const Region block = now.near(mark, 6);
      if (block.count < 20) return std::nullopt;
      const int width = block.width(), height = block.height();
      Cells blank;
      for (int row = 1; row < rows; ++row) {
        for (int i = 0; i < perRow; ++i) {
          const int left = block.left + 2 * i * width, top = block.top + row * height;
          // Whole cells only, short of the window's edge.
          if (left + 2 * width > now.width - 8) break;
          if (top + height > now.height) return std::nullopt;
          bool inked = false;
          for (int y = top; y < top + height && !inked; ++y)
            for (int x0 = left; x0 < left + 2 * width && !inked; ++x0)
              inked = XServer::distance(now.at(x0, y), 0) > 150;
          if (!inked) blank.emplace_back(row + 1, 2 * i + 1);
        }
      }
      return blank;
    };
    for (int screen = 0; screen < 2; ++screen) {
      SCOPED_TRACE("screen " + std::to_string(screen + 1));
      ASSERT_TRUE(waitFor([&] { return fs::exists(home / ("screen" + std::to_string(screen))); }));
      std::optional<Cells> blank;
      EXPECT_TRUE(waitFor([&] {
        return x.settle(window) && (blank = blankCells(picture(window), marks[screen])) && blank->empty();
      })) << (blank ? std::to_string(blank->size()) + " ideographs not drawn, the first at row " +
                          std::to_string(blank->front().first) + ", column " +
                          std::to_string(blank->front().second)
                    : std::string("no grid marked"));
      if (screen == 0) std::ofstream(home / "next");
    }
  }
};

// A kitty image whose left half is red and right half blue, scaled to 4
// columns and 2 rows at the cursor, with the response turned off.
std::string kittyImage(int z) {
  const std::string image = png(16, 16, [](uint32_t x, uint32_t) { return x < 8 ? kRed : kBlue; });
  return "printf '\\e_Ga=T,f=100,c=4,r=2,C=1,q=2,z=" + std::to_string(z) + ";" + base64(image) + "\\e\\\\'\n";
}

TEST_F(PixelsDisplay, AKittyImageShowsAtItsCellsBelowOrAboveTheText) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // Two rows of two blocks with an image below the text over them, whose
  // red half they hide; four rows down, an image above the blocks.
  std::string blocks2 = std::string(kBlock) + std::string(kBlock);
  run("printf '\\e[?25l\\e[2J\\e[H" + blocks2 + "\\r\\n" + blocks2 + "\\e[5;1H" + blocks2 + blocks2 +
      "\\r\\n" + blocks2 + blocks2 + "\\e[H'\n" + kittyImage(-1) + "printf '\\e[5;1H'\n" + kittyImage(0));

  Region red, blue;
  ASSERT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    red = now.near(kRed);
    blue = now.near(kBlue);
    return red.count > 0 && blue.count > 0;
  })) << "no image in the window";
  // Red shows only in the lower image; blue in both, below the red first.
  EXPECT_GT(red.top, blue.top);
  EXPECT_EQ(red.bottom, blue.bottom);
  EXPECT_NEAR(double(blue.count), 2.0 * red.count, 0.1 * red.count);
  EXPECT_EQ(red.count, size_t(red.width()) * red.height()) << "the red half is not one rectangle";
  // Both images start at the same column; each half covers two cells.
  // The halves blend where they meet.
  EXPECT_NEAR(blue.left, red.right + 1, 3);
  EXPECT_EQ(blue.width(), red.width());
  EXPECT_GT(red.height(), red.width() / 2) << "two rows of two cells";
}

// An 8 by 8 PNG of one colour, in base64.
std::string solidImage(unsigned long colour) {
  return base64(png(8, 8, [colour](uint32_t, uint32_t) { return colour; }));
}

// Shows the image at the cursor over `columns` by `rows` cells, the cursor
// left where it was, with the extra keys `keys` and no answer.
std::string placeAtCursor(const std::string& image, const std::string& keys, int columns = 2, int rows = 2) {
  return "printf '\\e_Ga=T,f=100,C=1,q=2,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + keys +
         ";" + image + "\\e\\\\'\n";
}

// A source rectangle shows only that part of the image, scaled to the
// cells: the blue right half of a red and blue image.
TEST_F(PixelsDisplay, AKittyImagesSourceRectangleIsAllItShows) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string halves = base64(png(16, 16, [](uint32_t x, uint32_t) { return x < 8 ? kRed : kBlue; }));
  run("printf '\\e[?25l\\e[2J\\e[3;3H'\n" + placeAtCursor(halves, ",x=8,w=8") + "printf '\\e[3;9H'\n" +
      placeAtCursor(solidImage(kGreen), ""));
  const Picture now =
      shownWhen(window, [](const Picture& p) { return p.near(kBlue).count > 0 && p.near(kGreen).count > 0; });
  EXPECT_EQ(now.near(kRed).count, 0u) << "the left half shows";
  const Region blue = now.near(kBlue), green = now.near(kGreen);
  EXPECT_NEAR(blue.width(), green.width(), 1) << "the half is not scaled to its two columns";
  EXPECT_NEAR(blue.height(), green.height(), 1);
}

// A kitty image given neither columns nor rows shows at its own pixel
// size; given one of them, it fills those cells and keeps its proportions
// the other way.
TEST_F(PixelsDisplay, AKittyImageGivenOneSideOfItsCellsKeepsItsProportions) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  constexpr unsigned long kYellow = 0xffff00;
  const auto wide = [](unsigned long colour) {
    return base64(png(16, 8, [colour](uint32_t, uint32_t) { return colour; }));
  };
  const auto place = [](const std::string& image, const std::string& keys) {
    return "printf '\\e_Ga=T,f=100,C=1,q=2" + keys + ";" + image + "\\e\\\\'\n";
  };
  // Green fills two cells by two, for the cell's size.
  run("printf '\\e[?25l\\e[2J\\e[3;3H'\n" + placeAtCursor(solidImage(kGreen), "") + "printf '\\e[3;10H'\n" +
      place(wide(kRed), ",c=4") + "printf '\\e[8;3H'\n" + place(wide(kBlue), ",r=2") + "printf '\\e[14;3H'\n" +
      place(wide(kYellow), ""));
  const Picture now = shownWhen(window, [&](const Picture& p) {
    return p.near(kGreen).count > 0 && p.near(kRed).count > 0 && p.near(kBlue).count > 0 &&
           p.near(kYellow).count > 0;
  });
  const Region green = now.near(kGreen), red = now.near(kRed), blue = now.near(kBlue), yellow = now.near(kYellow);
  const double cellWidth = green.width() / 2.0, cellHeight = green.height() / 2.0;
  EXPECT_NEAR(red.width(), 4 * cellWidth, 1) << "not four columns wide";
  EXPECT_NEAR(red.height(), red.width() / 2.0, 1) << "not half as high as wide";
  EXPECT_NEAR(blue.height(), 2 * cellHeight, 1) << "not two rows high";
  EXPECT_NEAR(blue.width(), blue.height() * 2.0, 1) << "not twice as wide as high";
  EXPECT_EQ(yellow.width(), 16) << "not its own width";
  EXPECT_EQ(yellow.height(), 8) << "not its own height";
}

// A kitty image placed over two cells by two follows its cells when the
// font size changes while the application runs: beside two red blocks, it
// stays as wide as they are.
TEST_F(PixelsDisplay, AKittyImageFollowsItsCellsWhenTheFontSizeChangesWhileRunning) {
  importSettings({"--font-size=12"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "image.sh") << "printf '\\e[?25l\\e[2J\\e[3;3H'\n"
                                   << placeAtCursor(solidImage(kGreen), "")
                                   << "printf '\\e[3;10H\\e[38;2;255;0;0m" << kBlock << kBlock << "'\n"
                                   << ": >\"$HOME/shown\"\nwhile [ ! -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                   << "\"$Q\" settingsImport 'text=font-size = 24' >\"$HOME/imported.txt\"\n"
                                   << "exec sleep 600\n";
  x.type("bash $HOME/image.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
  Region image, blocks;
  const auto sized = [&](int width) {
    return [&, width](const Picture& now) {
      image = now.near(kGreen), blocks = now.near(kRed);
      return blocks.width() >= width && image.count > 0 && std::abs(image.width() - blocks.width()) <= 1 &&
             std::abs(image.height() - 2 * blocks.height()) <= 1;
    };
  };
  shownWhen(window, sized(1));
  const int before = blocks.width();
  std::ofstream(home / "go");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  shownWhen(window, sized(before * 3 / 2));
  EXPECT_NEAR(image.width(), 2 * before, 2) << "the image keeps its first size";
}

// A pixel offset moves the image inside its first cell, and a placement
// given a parent stands its cells away from the parent's, wherever the
// cursor is.
TEST_F(PixelsDisplay, APixelOffsetOrAParentPlacementMovesAKittyImage) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  run("printf '\\e[?25l\\e[2J\\e[3;3H'\n" + placeAtCursor(solidImage(kRed), ",i=1,p=1") +
      "printf '\\e[3;20H'\n" + placeAtCursor(solidImage(kGreen), ",X=4,Y=3") +
      "printf '\\e_Ga=t,f=100,i=2,q=2;" + solidImage(kBlue) + "\\e\\\\\\e[12;30H'\n" +
      "printf '\\e_Ga=p,i=2,P=1,Q=1,H=6,V=3,c=2,r=2,C=1,q=2\\e\\\\'");
  const Picture now = shownWhen(window, [](const Picture& p) {
    return p.near(kRed).count > 0 && p.near(kGreen).count > 0 && p.near(kBlue).count > 0;
  });
  const Region red = now.near(kRed), green = now.near(kGreen), blue = now.near(kBlue);
  const int cellWidth = red.width() / 2, cellHeight = red.height() / 2;
  ASSERT_GT(cellWidth, 4);
  ASSERT_GT(cellHeight, 3);
  EXPECT_EQ(green.top - red.top, 3);
  EXPECT_EQ(green.left - red.left, 17 * cellWidth + 4);
  EXPECT_EQ(blue.left - red.left, 6 * cellWidth);
  EXPECT_NEAR(blue.top - red.top, 3 * cellHeight, 1);
}

// A program deletes its images one selector at a time: the one of a
// z-index under a cell (the image above it in that cell stays), those
// crossing a column, those crossing a row, those of a z-index, the one
// under the cursor and the one under a cell. Each goes and the others stay.
TEST_F(PixelsDisplay, EachKittyDeleteSelectorTakesOnlyTheImagesItNames) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  constexpr unsigned long kMagenta = 0xff00ff, kYellow = 0xffff00, kOrange = 0xff8000;
  struct Placed {
    int row, column, z;
    unsigned long colour;
  };
  // In deletion order; each covers two by two cells, the orange one the
  // lower right cell of the red one.
  const std::vector<Placed> images = {{2, 2, 1, kRed},       {2, 10, 2, kBlue},   {6, 2, 3, kGreen},
                                      {14, 14, 7, kMagenta}, {10, 2, 5, kYellow}, {3, 3, 4, kOrange}};
  const std::vector<std::string> deletions = {
      "\\e_Ga=d,d=q,x=3,y=3,z=1\\e\\\\", "\\e_Ga=d,d=x,x=11\\e\\\\",     "\\e_Ga=d,d=y,y=7\\e\\\\",
      "\\e_Ga=d,d=z,z=7\\e\\\\",         "\\e[11;3H\\e_Ga=d,d=c\\e\\\\", "\\e_Ga=d,d=p,x=4,y=4\\e\\\\"};
  std::ofstream script(home / "delete.sh");
  script << "printf '\\e[?25l\\e[2J'\n";
  for (const Placed& image : images)
    script << "printf '\\e[" << image.row << ";" << image.column << "H'\n"
           << placeAtCursor(solidImage(image.colour), ",z=" + std::to_string(image.z));
  for (size_t step = 0; step < deletions.size(); ++step)
    script << "until [ -e \"$HOME/step" << step << "\" ]; do sleep 0.1; done\nprintf '" << deletions[step]
           << "'\n";
  script << "exec sleep 600\n";
  script.close();
  x.type("bash $HOME/delete.sh\n");
  for (size_t gone = 0; gone <= deletions.size(); ++gone) {
    if (gone > 0) std::ofstream(home / ("step" + std::to_string(gone - 1)));
    std::string shown;
    EXPECT_TRUE(waitFor([&] {
      const Picture now = picture(window);
      shown.clear();
      bool expected = true;
      for (size_t i = 0; i < images.size(); ++i) {
        const bool there = now.near(images[i].colour, 12).count > 0;
        shown += there ? '1' : '0';
        expected = expected && there == (i >= gone);
      }
      return expected;
    })) << "after "
        << gone << " deletions the images shown are " << shown;
  }
}

// Images in each form a program may send show in their own colours: raw
// RGB and RGBA pixels, compressed or not, and PNGs in grey, grey with
// alpha, a palette, RGBA and sixteen bits a channel.
TEST_F(PixelsDisplay, KittyImagesOfEveryPixelFormShowInTheirColours) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto times = [](const std::string& pixel, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += pixel;
    return out;
  };
  const auto rows = [&](const std::string& pixel) { return std::vector<std::string>(4, times(pixel, 4)); };
  struct Form {
    const char* name;
    std::string keys, data;
    unsigned long colour;
  };
  const std::vector<Form> forms = {
      {"raw RGB", ",f=24,s=4,v=4", base64(times(std::string("\xff\x80\0", 3), 16)), 0xff8000},
      {"compressed raw RGB", ",f=24,s=4,v=4,o=z", base64(storedZlib(times(std::string("\x40\x80\xc0", 3), 16))),
       0x4080c0},
      {"raw RGBA", ",f=32,s=4,v=4", base64(times(std::string("\xff\0\xff\xff", 4), 16)), 0xff00ff},
      {"grey PNG", ",f=100", base64(pngOfRows(4, rows("\x60"), 0, 8)), 0x606060},
      {"grey and alpha PNG", ",f=100", base64(pngOfRows(4, rows("\xa0\xff"), 4, 8)), 0xa0a0a0},
      {"palette PNG", ",f=100", base64(pngOfRows(4, rows("\x01"), 3, 8, std::string("\0\0\0\0\xff\xff", 6))),
       0x00ffff},
      {"RGBA PNG", ",f=100", base64(pngOfRows(4, rows(std::string("\xff\xff\0\xff", 4)), 6, 8)), 0xffff00},
      {"sixteen-bit PNG", ",f=100", base64(pngOfRows(4, rows(std::string("\x80\x80\0\0\xff\xff", 6)), 2, 16)),
       0x8000ff},
  };
  // A green mark first gives the cells' size; each form then stands two
  // cells by two, three columns after the one before.
  std::string script = "printf '\\e[?25l\\e[2J\\e[3;3H'\n" + placeAtCursor(solidImage(kGreen), "");
  for (size_t i = 0; i < forms.size(); ++i)
    script += "printf '\\e[3;" + std::to_string(6 + 3 * i) + "H'\n" + placeAtCursor(forms[i].data, forms[i].keys);
  run(script);
  const Picture now = shownWhen(window, [&](const Picture& p) {
    return p.near(kGreen, 12).count > 0 && p.near(forms.back().colour, 12).count > 0;
  });
  const Region green = now.near(kGreen, 12);
  const double cell = green.width() / 2.0;
  const int y = (green.top + green.bottom) / 2;
  for (size_t i = 0; i < forms.size(); ++i) {
    const int x0 = green.left + int((3 * (i + 1) + 1) * cell);
    EXPECT_LE(XServer::distance(now.at(x0, y), forms[i].colour), 12)
        << forms[i].name << " shows " << std::hex << now.at(x0, y) << " for " << forms[i].colour;
  }
}

// An image inside a scroll region that scrolls up by half its rows loses
// its upper half and keeps its place at the region's top; one below the
// region stays; scrolled further, the image goes.
TEST_F(PixelsDisplay, AKittyImageScrolledInsideARegionLosesItsRowsAboveIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string halves = base64(png(8, 16, [](uint32_t, uint32_t y) { return y < 8 ? kRed : kBlue; }));
  std::ofstream(home / "scroll.sh") << "printf '\\e[?25l\\e[2J\\e[5;15r\\e[5;3H'\n"
                                    << placeAtCursor(halves, "", 2, 4) << "printf '\\e[20;3H'\n"
                                    << placeAtCursor(solidImage(kGreen), "")
                                    << "until [ -e \"$HOME/half\" ]; do sleep 0.1; done\nprintf '\\e[2S'\n"
                                       "until [ -e \"$HOME/whole\" ]; do sleep 0.1; done\nprintf '\\e[3S'\n"
                                       "exec sleep 600\n";
  x.type("bash $HOME/scroll.sh\n");
  const Picture before = shownWhen(window, [](const Picture& p) {
    return p.near(kRed).count > 0 && p.near(kBlue).count > 0 && p.near(kGreen).count > 0;
  });
  const Region red = before.near(kRed), blue = before.near(kBlue), green = before.near(kGreen);
  std::ofstream(home / "half");
  const Picture after =
      shownWhen(window, [](const Picture& p) { return p.near(kRed).count == 0 && p.near(kBlue).count > 0; });
  const Region kept = after.near(kBlue);
  EXPECT_NEAR(kept.top, red.top, 2) << "the rest does not stand at the region's top";
  EXPECT_EQ(kept.height(), blue.height());
  EXPECT_EQ(after.near(kGreen).top, green.top) << "the image outside the region moved";
  std::ofstream(home / "whole");
  EXPECT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    return now.near(kBlue).count == 0 && now.near(kGreen).count > 0;
  })) << "the image scrolled out of its region stayed";
}

// An image that output pushes into the history leaves the screen, shows
// again, whole and where it stood among the lines, when the wheel scrolls
// the history back, and goes again when it scrolls down.
TEST_F(PixelsDisplay, AKittyImagePushedIntoTheHistoryShowsWhenTheHistoryIsScrolledBack) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "history.sh") << "printf '\\e[?25l\\e[2J\\e[3;3H'\n"
                                     << placeAtCursor(solidImage(kGreen), "")
                                     << "printf '\\e[3;10H\\e[38;2;255;0;0m" << kBlock << kBlock << "\\e[m'\n"
                                     << ": >\"$HOME/placed\"\n"
                                        "until [ -e \"$HOME/push\" ]; do sleep 0.1; done\n"
                                        "printf '\\e[40;1H'; seq 1 200; : >\"$HOME/pushed\"; exec sleep 600\n";
  x.type("bash $HOME/history.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "placed"); }));
  const Picture before = shownWhen(window, [](const Picture& p) {
    return p.near(kGreen, 12).count > 0 && p.near(kRed, 12).count > 0;
  });
  const Region green = before.near(kGreen, 12), red = before.near(kRed, 12);
  std::ofstream(home / "push");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "pushed"); }));
  ASSERT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    return now.near(kGreen, 12).count == 0 && now.near(kRed, 12).count == 0;
  })) << "the image stayed on the screen";

  const XServer::Size size = x.sizeOf(window);
  x.pointerAt(window, size.width / 2, size.height / 2);
  const auto wheel = [&](unsigned button) {
    XTestFakeButtonEvent(x.display, button, True, CurrentTime);
    XTestFakeButtonEvent(x.display, button, False, CurrentTime);
    XSync(x.display, False);
  };
  // A notch at a time, until the blocks beside the image are whole again.
  Picture back;
  ASSERT_TRUE(waitFor([&] {
    back = picture(window);
    const Region shown = back.near(kRed, 12);
    if (shown.count > 0 && shown.height() == red.height() && shown.top > 0) return true;
    wheel(Button4);
    return false;
  })) << "the history never showed the blocks again";
  const Region greenBack = back.near(kGreen, 12), redBack = back.near(kRed, 12);
  ASSERT_GT(greenBack.count, 0u) << "the image is not in the history";
  EXPECT_EQ(greenBack.height(), green.height()) << "the image is not whole";
  EXPECT_EQ(greenBack.width(), green.width());
  EXPECT_EQ(greenBack.left, green.left);
  EXPECT_EQ(redBack.top - greenBack.top, red.top - green.top) << "the image moved against its line";

  ASSERT_TRUE(waitFor([&] {
    if (picture(window).near(kGreen, 12).count == 0) return true;
    wheel(Button5);
    return false;
  })) << "the image stayed once the history scrolled down";
}

// Each screen shows its own images: the main screen's goes while a
// full-screen program shows one of its own, and comes back, without the
// other, once the program has ended.
TEST_F(PixelsDisplay, EachScreenShowsItsOwnKittyImages) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "screens.sh") << "printf '\\e[?25l\\e[2J\\e[3;3H'\n"
                                     << placeAtCursor(solidImage(kGreen), "")
                                     << "until [ -e \"$HOME/alternate\" ]; do sleep 0.1; done\n"
                                        "printf '\\e[?1049h\\e[2J\\e[5;8H'\n"
                                     << placeAtCursor(solidImage(kBlue), "")
                                     << "until [ -e \"$HOME/main\" ]; do sleep 0.1; done\n"
                                        "printf '\\e[?1049l'\nexec sleep 600\n";
  x.type("bash $HOME/screens.sh\n");
  const auto shows = [&](bool green, bool blue) {
    return waitFor([&] {
      const Picture now = picture(window);
      return (now.near(kGreen, 12).count > 0) == green && (now.near(kBlue, 12).count > 0) == blue;
    });
  };
  ASSERT_TRUE(shows(true, false)) << "the main screen's image does not show";
  std::ofstream(home / "alternate");
  EXPECT_TRUE(shows(false, true)) << "the full-screen program's screen does not show only its image";
  std::ofstream(home / "main");
  EXPECT_TRUE(shows(true, false)) << "the main screen's image did not come back alone";
}

// A placement put again under its id moves there, while the image's
// other placement stays; the image sent again under its id takes its
// placements away, and a new one shows its new pixels.
TEST_F(PixelsDisplay, AKittyPlacementPutAgainMovesAndAnImageSentAgainStartsAfresh) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto place = [](int row, int column, int id) {
    return "printf '\\e[" + std::to_string(row) + ";" + std::to_string(column) + "H\\e_Ga=p,i=3,p=" +
           std::to_string(id) + ",c=2,r=2,C=1,q=2\\e\\\\'\n";
  };
  const auto send = [](unsigned long colour) {
    return "printf '\\e_Ga=t,f=100,i=3,q=2;" + solidImage(colour) + "\\e\\\\'\n";
  };
  const auto step = [](const std::string& name) {
    return ": >\"$HOME/" + name + "\"; until [ -e \"$HOME/go-" + name + "\" ]; do sleep 0.1; done\n";
  };
  std::ofstream(home / "again.sh") << "printf '\\e[?25l\\e[2J'\n"
                                   << send(kGreen) << place(3, 3, 1) << place(10, 3, 2) << step("first")
                                   << place(3, 20, 1) << step("moved") << send(kBlue) << step("sent")
                                   << place(3, 3, 1) << "exec sleep 600\n";
  x.type("bash $HOME/again.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "first"); }));
  const Picture first = shownWhen(window, [](const Picture& p) { return p.near(kGreen, 12).count > 0; });
  const Region both = first.near(kGreen, 12);
  std::ofstream(home / "go-first");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "moved"); }));
  Region moved;
  EXPECT_TRUE(waitFor([&] {
    moved = picture(window).near(kGreen, 12);
    return moved.count == both.count && moved.right > both.right;
  })) << "the placement put again did not move alone, or the other went";
  EXPECT_EQ(moved.top, both.top);
  EXPECT_EQ(moved.bottom, both.bottom) << "the other placement went";
  std::ofstream(home / "go-moved");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "sent"); }));
  EXPECT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    return now.near(kGreen, 12).count == 0 && now.near(kBlue, 12).count == 0;
  })) << "the placements of the image sent again stayed";
  std::ofstream(home / "go-sent");
  const Region blue = shownWhen(window, [](const Picture& p) { return p.near(kBlue, 12).count > 0; }).near(kBlue, 12);
  EXPECT_EQ(blue.left, both.left);
  EXPECT_EQ(blue.top, both.top);
  EXPECT_EQ(blue.count, both.count / 2);
}

// An image far below the text is drawn under the cells' own backgrounds,
// which hide it where a program coloured them; one just below the text
// shows over them.
TEST_F(PixelsDisplay, AKittyImageBelowTheBackgroundsHidesUnderColouredCells) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  constexpr unsigned long kMagenta = 0xff00ff;
  // Two coloured cells on each of two rows, where each image's left half
  // will be; the images cover four cells by two.
  std::string script = "printf '\\e[?25l\\e[2J";
  for (const int row : {3, 4, 8, 9}) script += "\\e[" + std::to_string(row) + ";3H\\e[48;2;255;0;255m  \\e[m";
  script += "\\e[3;3H'\n" + placeAtCursor(solidImage(kBlue), ",z=-1073741825", 4, 2) + "printf '\\e[8;3H'\n" +
            placeAtCursor(solidImage(kGreen), ",z=-1", 4, 2);
  run(script);
  const Picture now = shownWhen(window, [](const Picture& p) {
    return p.near(kBlue, 12).count > 0 && p.near(kGreen, 12).count > 0;
  });
  const Region blue = now.near(kBlue, 12), green = now.near(kGreen, 12), magenta = now.near(kMagenta, 12);
  EXPECT_NEAR(blue.count, green.count / 2, green.count / 20) << "the coloured cells do not hide half the image";
  EXPECT_EQ(blue.right, green.right);
  EXPECT_GT(blue.left, green.left);
  EXPECT_LT(magenta.bottom, green.top) << "the coloured cells show over the image just below the text";
}

// A program deletes its image once the test has seen it: the cells show
// the terminal's background again.
TEST_F(PixelsDisplay, ADeletedKittyImageLeavesItsCells) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "delete.sh") << "printf '\\e[?25l\\e[2J\\e[3;3H'\n"
                                    << kittyImage(0)
                                    << "until [ -e \"$HOME/seen\" ]; do sleep 0.1; done\n"
                                       "printf '\\e_Ga=d,d=A,q=2\\e\\\\'\nexec sleep 600\n";
  x.type("bash $HOME/delete.sh\n");
  ASSERT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    return now.near(kRed).count > 0 && now.near(kBlue).count > 0;
  })) << "no image in the window";
  std::ofstream(home / "seen");
  EXPECT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    return now.near(kRed).count == 0 && now.near(kBlue).count == 0;
  })) << "the image stayed";
}

// A program's full reset takes away its image and the scrollback: a bar
// printed before it is no longer at the top of the scrollback, where the
// first line printed after it is.
TEST_F(PixelsDisplay, AFullResetTakesTheImagesAndTheScrollback) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto bar = [](const std::string& colour) {
    return "printf '\\e[48;2;" + colour + "m%*s\\e[0m\\n' 40 ''; seq 200\n";
  };
  std::ofstream(home / "reset.sh") << bar("0;0;255") << "printf '\\e[?25l\\e[2J\\e[3;3H'\n"
                                   << placeAtCursor(solidImage(kRed), "")
                                   << "until [ -e \"$HOME/seen\" ]; do sleep 0.1; done\n"
                                      "printf '\\ec\\e[?25l'\nuntil [ -e \"$HOME/gone\" ]; do sleep 0.1; done\n"
                                   << bar("0;192;0") << ": >\"$HOME/printed\"\nexec sleep 600\n";
  x.type("bash $HOME/reset.sh\n");
  shownWhen(window, [](const Picture& now) { return now.near(kRed).count > 0; });
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_Home);
  EXPECT_TRUE(waitFor([&] { return picture(window).near(kBlue).count > 0; })) << "no bar in the scrollback";
  x.chord({XK_Control_L, XK_Shift_L}, XK_End);
  shownWhen(window, [](const Picture& now) { return now.near(kRed).count > 0; });

  std::ofstream(home / "seen");
  EXPECT_TRUE(waitFor([&] { return picture(window).near(kRed).count == 0; })) << "the image stayed";
  std::ofstream(home / "gone");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_Home);
  const Picture top = shownWhen(window, [](const Picture& now) { return now.near(kGreen).count > 0; });
  EXPECT_EQ(top.near(kBlue).count, 0u) << "the scrollback from before the reset stayed";
}

// The same image placed virtually and shown through placeholder cells: the
// placeholder character, coloured with the image's number, with diacritics
// for the row and the first column (the next columns follow on).
TEST_F(PixelsDisplay, AnImageShowsAtItsUnicodePlaceholderCells) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  const std::string image = png(16, 16, [](uint32_t x, uint32_t) { return x < 8 ? kRed : kBlue; });
  const std::string placeholder = "\xf4\x8e\xbb\xae", row0 = "\xcc\x85", row1 = "\xcc\x8d",
                    column0 = "\xcc\x85";
  const std::string rest = placeholder + placeholder + placeholder;
  run("printf '\\e[?25l\\e[2J\\e[3;5H\\e_Ga=T,f=100,U=1,i=42,c=4,r=2,q=2;" + base64(image) + "\\e\\\\'\n" +
      "printf '\\e[38;5;42m" + placeholder + row0 + column0 + rest + "\\e[4;5H" + placeholder + row1 +
      column0 + rest + "\\e[0m'");

  Region red, blue;
  ASSERT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    red = now.near(kRed);
    blue = now.near(kBlue);
    return red.count > 0 && blue.count > 0 && red.height() == blue.height();
  })) << "no image at the placeholders";
  EXPECT_EQ(red.count, size_t(red.width()) * red.height()) << "the red half is not one rectangle";
  EXPECT_NEAR(blue.left, red.right + 1, 3);
  EXPECT_NEAR(blue.width(), red.width(), 1);
  EXPECT_EQ(red.top, blue.top);
  EXPECT_GT(red.height(), red.width() / 2) << "two rows of two cells";
}

// Placeholder cells name an image by the 24-bit colour of their text, and
// a number wider than 24 bits by a third diacritic for its highest byte.
TEST_F(PixelsDisplay, PlaceholderCellsNameImagesByTheirColourAndTheirThirdDiacritic) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string placeholder = "\xf4\x8e\xbb\xae", first = "\xcc\x85", third = "\xcc\x8e";
  const auto virtualImage = [](uint32_t id, unsigned long colour) {
    return "printf '\\e_Ga=T,f=100,U=1,i=" + std::to_string(id) + ",c=2,r=1,q=2;" + solidImage(colour) +
           "\\e\\\\'\n";
  };
  // 0x0a0b0c, and 0x02000007 whose highest byte is the diacritic of 2.
  run("printf '\\e[?25l\\e[2J'\n" + virtualImage(0x0a0b0c, kGreen) + virtualImage(0x02000007, kBlue) +
      "printf '\\e[3;5H\\e[38;2;10;11;12m" + placeholder + first + first + placeholder + "\\e[5;5H\\e[38;2;0;0;7m" +
      placeholder + first + first + third + placeholder + "\\e[0m'");
  Region green, blue;
  EXPECT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    green = now.near(kGreen, 12);
    blue = now.near(kBlue, 12);
    return green.count > 0 && blue.count > 0;
  })) << "the images show at " << green.count << " and " << blue.count << " pixels";
  EXPECT_EQ(blue.left, green.left);
  EXPECT_EQ(blue.width(), green.width());
}

// An image with a second frame, run as an endless loop of 300 ms frames:
// the cells show one frame's colour, then the other's.
TEST_F(PixelsDisplay, AnAnimatedImageShowsItsFramesInTurn) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  const std::string red = base64(png(8, 8, [](uint32_t, uint32_t) { return kRed; }));
  const std::string blue = base64(png(8, 8, [](uint32_t, uint32_t) { return kBlue; }));
  run("printf '\\e[?25l\\e[2J\\e[3;3H\\e_Ga=T,f=100,i=7,c=4,r=2,q=2;" + red + "\\e\\\\'\n" +
      "printf '\\e_Ga=f,f=100,i=7,z=300,q=2;" + blue + "\\e\\\\'\n" +
      "printf '\\e_Ga=a,i=7,r=1,z=300,q=2\\e\\\\\\e_Ga=a,i=7,s=3,v=1,q=2\\e\\\\'");

  // Blue, red, blue: the loop goes on past its last frame.
  unsigned long shown = 0;
  int changes = 0;
  ASSERT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    const Region r = now.near(kRed), b = now.near(kBlue);
    const unsigned long colour = r.count > 0 && b.count == 0 ? kRed : b.count > 0 && r.count == 0 ? kBlue : 0;
    if (colour != 0 && colour != shown) {
      if (shown != 0) ++changes;
      shown = colour;
    }
    return changes >= 3;
  })) << "the image changed frames "
      << changes << " times";
}

// A still animation shows the frame a program makes current, and the
// current frame shows its new pixels once another is composed onto it; a
// frame added on a base frame keeps the base's pixels where it draws none.
TEST_F(PixelsDisplay, AStillAnimationShowsTheFrameMadeCurrentAndItsEdits) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  constexpr unsigned long kYellow = 0xffff00;
  const std::string red = base64(png(8, 8, [](uint32_t, uint32_t) { return kRed; }));
  const std::string blue = base64(png(8, 8, [](uint32_t, uint32_t) { return kBlue; }));
  const std::string green = base64(png(4, 8, [](uint32_t, uint32_t) { return kGreen; }));
  const std::string yellow = base64(png(8, 8, [](uint32_t, uint32_t) { return kYellow; }));
  const auto step = [](const std::string& name) {
    return "until [ -e \"$HOME/" + name + "\" ]; do sleep 0.1; done\n";
  };
  // Frame 2 blue; frame 3 the blue of frame 2 with green drawn on its left
  // half; frame 4 yellow.
  run("printf '\\e[?25l\\e[2J\\e[3;3H\\e_Ga=T,f=100,i=7,c=4,r=2,q=2;" + red + "\\e\\\\'\n" +
      "printf '\\e_Ga=f,f=100,i=7,q=2;" + blue + "\\e\\\\\\e_Ga=f,f=100,i=7,c=2,q=2;" + green +
      "\\e\\\\\\e_Ga=f,f=100,i=7,q=2;" + yellow + "\\e\\\\'\n(" + step("two") +
      "printf '\\e_Ga=a,i=7,c=2,q=2\\e\\\\'\n" + step("three") + "printf '\\e_Ga=a,i=7,c=3,q=2\\e\\\\'\n" +
      step("composed") + "printf '\\e_Ga=c,i=7,r=4,c=3,w=8,h=8,q=2\\e\\\\'\n) &");
  struct Shown {
    const char* next;
    std::vector<unsigned long> colours, absent;
  };
  const Shown steps[] = {{"two", {kRed}, {kBlue, kGreen, kYellow}},
                         {"three", {kBlue}, {kRed, kGreen, kYellow}},
                         {"composed", {kBlue, kGreen}, {kRed, kYellow}},
                         {"", {kYellow}, {kRed, kBlue, kGreen}}};
  for (const Shown& s : steps) {
    SCOPED_TRACE(s.next);
    EXPECT_TRUE(waitFor([&] {
      const Picture now = picture(window);
      return std::all_of(s.colours.begin(), s.colours.end(), [&](unsigned long c) { return now.near(c, 12).count > 0; }) &&
             std::none_of(s.absent.begin(), s.absent.end(), [&](unsigned long c) { return now.near(c, 12).count > 0; });
    })) << "the image does not show the frame";
    if (*s.next != 0) std::ofstream(home / s.next);
  }
}

TEST_F(PixelsDisplay, TheBackgroundImageShowsBehindTheText) {
  std::ofstream(home / "green.png") << png(8, 8, [](uint32_t, uint32_t) { return kGreen; });
  importSettings({"--background-image=" + (home / "green.png").string(), "--background-image-fit=stretch",
                  "--foreground=#ffffff"});
  App app(home);
  const ::Window window = showing(app, kGreen);
  ASSERT_NE(window, 0u);

  run("printf '\\e[?25l\\e[2J\\e[3;3H" + std::string(kBlock) + std::string(kBlock) + "'");
  const Picture shown = shownWhen(window, [](const Picture& now) { return now.solid(0xffffff); });
  const Region green = shown.near(kGreen, 12);
  EXPECT_GT(green.count, shown.pixels.size() / 2) << "the image does not fill the terminal";
  // The blocks are drawn over the image, inside it.
  const Region blocks = shown.near(0xffffff, 6);
  EXPECT_GT(blocks.count, 0u) << "no text over the image";
  EXPECT_GT(blocks.left, green.left);
  EXPECT_LT(blocks.right, green.right);
  EXPECT_EQ(blocks.count, size_t(blocks.width()) * blocks.height());
  // Every pixel of the pane shows the image or the text, but for the
  // pane's rounded corners, where the chrome shows.
  constexpr int kCorner = 8;
  size_t holes = 0;
  for (int y = green.top; y <= green.bottom; ++y) {
    for (int x = green.left; x <= green.right; ++x) {
      const bool inCorner = (x < green.left + kCorner || x > green.right - kCorner) &&
                            (y < green.top + kCorner || y > green.bottom - kCorner);
      const unsigned long p = shown.at(x, y);
      if (!inCorner && XServer::distance(p, kGreen) > 12 && XServer::distance(p, 0xffffff) > 6) ++holes;
    }
  }
  EXPECT_EQ(holes, 0u) << "the image has holes";
}

// A program that sets the background (OSC 11) and a palette entry (OSC 4)
// sees the terminal drawn in them; OSC 104 gives the entry back.
TEST_F(PixelsDisplay, AProgramsColoursAreWhatTheTerminalDraws) {
  constexpr unsigned long kBackground = 0x204060, kEntry = 0xc0a000;
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The entry goes back once the test has looked.
  run("printf '\\e[?25l\\e]11;#204060\\a\\e]4;1;#c0a000\\a\\e[2J\\e[3;3H\\e[31m" + std::string(kBlock) +
      std::string(kBlock) + "\\e[m'\n: >\"$HOME/shown\"\nwhile [ ! -e \"$HOME/go\" ]; do sleep 0.1; done\n"
      "printf '\\e]104;1\\a'");
  const Picture shown = shownWhen(window, [&](const Picture& now) {
    return now.near(kBackground, 12).count > now.pixels.size() / 3 && now.near(kEntry, 12).count > 0;
  });
  EXPECT_TRUE(shown.solid(kEntry, 12)) << "the blocks are not drawn in the program's colour";
  std::ofstream(home / "go");
  shownWhen(window, [&](const Picture& now) {
    return now.near(kBackground, 12).count > now.pixels.size() / 3 && now.near(kEntry, 12).count == 0;
  });
}

// A picture named from the home folder, as a settings file may name it.
TEST_F(PixelsDisplay, ABackgroundImageNamedFromTheHomeFolderShows) {
  std::ofstream(home / "green.png") << png(8, 8, [](uint32_t, uint32_t) { return kGreen; });
  importSettings({"--background-image=~/green.png", "--background-image-fit=stretch"});
  App app(home);
  EXPECT_NE(showing(app, kGreen), 0u);
}

// A blinking block cursor at a still prompt (a running program would show
// its sidebar's activity turning): its cell shows the cursor and then the
// background by turns, each phase with the same pixels as the last time,
// and nothing else of the window changes with it.
TEST_F(PixelsDisplay, ABlinkingCursorShowsAndHidesItsCellAndNothingElse) {
  importSettings({"--background=#000000", "--cursor-color=#00c000", "--cursor-style=block"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  const std::function<bool(const Picture&)> shows = [](const Picture& now) {
    return now.near(kGreen, 40).count > 20 && now.solid(kGreen, 40);
  };
  const std::function<bool(const Picture&)> hides = [](const Picture& now) {
    return !now.pixels.empty() && now.near(kGreen, 40).count == 0;
  };
  // The last two whole blinks, once the prompt's first frames are done.
  std::vector<Picture> phases;
  for (int turn = 0; turn < 7; ++turn) phases.push_back(shownWhen(window, turn % 2 == 0 ? shows : hides));
  const Picture& on = phases[6];
  const Picture& off = phases[5];
  ASSERT_EQ(on.width, off.width);
  ASSERT_EQ(on.height, off.height);
  const Region cell = on.near(kGreen, 40);
  size_t elsewhere = 0, shownInCell = 0;
  for (int y = 0; y < on.height; ++y) {
    for (int x0 = 0; x0 < on.width; ++x0) {
      const bool inCell = x0 >= cell.left && x0 <= cell.right && y >= cell.top && y <= cell.bottom;
      if (!inCell) {
        elsewhere += on.at(x0, y) != off.at(x0, y);
      } else {
        shownInCell += XServer::distance(off.at(x0, y), 0x000000) > 12;
      }
    }
  }
  EXPECT_EQ(elsewhere, 0u) << "pixels beyond the cursor's cell changed with the blink";
  EXPECT_EQ(shownInCell, 0u) << "the hidden cursor's cell does not show the background";
  EXPECT_EQ(on.pixels, phases[4].pixels) << "the cursor shows with other pixels than the blink before";
  EXPECT_EQ(off.pixels, phases[3].pixels) << "the hidden cursor's window differs from the blink before";
}

// The cursor belongs to the screen below the history: scrolled up to the
// top of the history, the view shows no cursor, and back at the bottom it
// shows again. Typing while scrolled up brings the view back down.
TEST_F(PixelsDisplay, TheCursorIsNotDrawnOverTheHistoryScrolledBack) {
  importSteadyCursor("block");
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("seq 200"));
  const std::function<bool(const Picture&)> shows = [](const Picture& now) {
    return now.near(kGreen, 40).count > 20 && now.solid(kGreen, 40);
  };
  const std::function<bool(const Picture&)> hides = [](const Picture& now) {
    return !now.pixels.empty() && now.near(kGreen, 40).count == 0;
  };
  shownWhen(window, shows);
  x.chord({XK_Control_L, XK_Shift_L}, XK_Home);
  shownWhen(window, hides);
  x.chord({XK_Control_L, XK_Shift_L}, XK_End);
  shownWhen(window, shows);
  x.chord({XK_Control_L, XK_Shift_L}, XK_Home);
  shownWhen(window, hides);
  x.key(XK_a, false);
  shownWhen(window, shows);
}

// A program that reads a password turns echo off; the cursor becomes a
// padlock, drawn by the engine where no font has the lock symbol.
TEST_F(PixelsDisplay, APasswordPromptShowsAPadlockForTheCursor) {
  importSettings({"--background=#000000", "--cursor-color=#00c000", "--cursor-style=block",
                  "--cursor-style-blink=false"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  const auto [block, lock] = passwordPadlock(window);
  EXPECT_LE(lock.width(), block.width());
  EXPECT_LE(lock.height(), block.height());
}

// While a password prompt shows, the application holds the keyboard so
// that no other program reads the password; turned off in the settings,
// it leaves the keyboard free.
TEST_F(PixelsDisplay, APasswordPromptHoldsTheKeyboardUnlessSecureInputIsOff) {
  for (const bool secure : {true, false}) {
    SCOPED_TRACE(secure ? "secure input on" : "secure input off");
    fs::remove(defaultsFile(home));
    fs::remove(home / "shown");
    importSettings({"--background=#000000", "--cursor-color=#00c000", "--cursor-style=block",
                    "--cursor-style-blink=false",
                    secure ? "--macos-auto-secure-input=true" : "--macos-auto-secure-input=false"});
    App app(home);
    const ::Window window = showing(app, 0x000000);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(x.keyboardFree()) << "the keyboard is held at the prompt";
    passwordPadlock(window);
    if (secure) {
      EXPECT_TRUE(waitFor([&] { return !x.keyboardFree(); })) << "the keyboard stayed free";
    } else {
      EXPECT_TRUE(x.keyboardFree()) << "the keyboard is held though secure input is off";
    }
  }
}

// The underline styles a program asks for, each in red under a run of
// blank cells, on lines of their own: one line, two lines, a wave, dots
// and dashes, at a large size and at small and odd ones, in rows the line
// spacing made taller.
TEST_F(PixelsDisplay, EachUnderlineStyleDrawsItsOwnShape) {
  const std::vector<std::string> sizes[] = {
      {"--font-size=24"}, {"--font-size=11"}, {"--font-size=17", "--adjust-cell-height=37%"}};
  for (std::vector<std::string> settings : sizes) {
    SCOPED_TRACE(settings.front());
    for (const char* file : {"shown", "show.sh"}) fs::remove(home / file);
    fs::remove(defaultsFile(home));
    settings.insert(settings.end(), {"--background=#000000", "--cursor-style-blink=false"});
    expectEachUnderlineStyleShape(settings);
  }
}

// A struck-through, an overlined and an underlined run of blanks draw their
// lines where the cell says: through the middle, along the top and at the
// foot, the underline in its own colour rather than the text's. Invisible
// text draws no line at all, and faint text is drawn at half strength. Blue
// cells in the first and the twelfth row give the rows' pitch.
TEST_F(PixelsDisplay, StrikethroughOverlineUnderlineColourInvisibleAndFaintTextDrawAsTheirStyleSays) {
  importSettings({"--background=#000000", "--cursor-style-blink=false", "--font-size=24"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  const std::string blanks = "            \\e[m", blue = "\\e[48;2;0;0;255m \\e[m";
  ASSERT_NO_FATAL_FAILURE(run("printf '\\e[?25l\\e[2J\\e[1;1H" + blue + "\\e[12;1H" + blue +
                              "\\e[2;3H\\e[38;2;255;0;0;9m" + blanks + "\\e[4;3H\\e[38;2;255;0;0;53m" + blanks +
                              "\\e[6;3H\\e[38;2;0;0;255;58;2;255;0;0;4m" + blanks +
                              "\\e[8;3H\\e[38;2;0;192;0;8;9;53;4m" + blanks + "\\e[10;3H\\e[2;38;2;255;255;255m" +
                              std::string(kBlock) + std::string(kBlock) + "\\e[m'"));
  // The runs of rows holding pixels the test picks, top to bottom: the
  // first and the last row of each.
  const auto bands = [](const Picture& p, const std::function<bool(unsigned long)>& picked) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < p.height; ++y) {
      bool any = false;
      for (int x0 = 0; x0 < p.width && !any; ++x0) any = picked(p.at(x0, y));
      if (!any) continue;
      if (found.empty() || found.back().second != y - 1) found.emplace_back(y, y);
      found.back().second = y;
    }
    return found;
  };
  const auto red = [](unsigned long pixel) {
    return int(pixel >> 16 & 0xff) > 80 && int(pixel >> 8 & 0xff) < 60 && int(pixel & 0xff) < 60;
  };
  const auto blueBlock = [](unsigned long pixel) { return XServer::distance(pixel, kBlue) <= 6; };
  // Half white, the faint blocks' colour whichever way the alpha blends.
  const auto grey = [](unsigned long pixel) {
    const int r = int(pixel >> 16 & 0xff), g = int(pixel >> 8 & 0xff), b = int(pixel & 0xff);
    return r == g && g == b && r > 0x60 && r < 0xe0;
  };
  // In the faint blocks' row, beside the first blue cell: how many pixels
  // are white and how many grey.
  const auto faintRow = [&](const Picture& p, const std::vector<std::pair<int, int>>& cells) {
    const Region blue = p.near(kBlue, 6);
    const double pitch = (cells[1].first - cells[0].first) / 11.0;
    std::pair<size_t, size_t> found{0, 0};
    for (int y = int(cells[0].first + 9 * pitch) + 1; y < int(cells[0].first + 10 * pitch); ++y)
      for (int x0 = blue.left; x0 < std::min(p.width, blue.left + 8 * blue.width()); ++x0) {
        found.first += XServer::distance(p.at(x0, y), 0xffffff) <= 30;
        found.second += grey(p.at(x0, y));
      }
    return found;
  };
  std::vector<std::pair<int, int>> lines, blocks;
  const Picture now = shownWhen(window, [&](const Picture& p) {
    return (blocks = bands(p, blueBlock)).size() == 2 && (lines = bands(p, red)).size() == 3 &&
           faintRow(p, blocks).second > 100;
  });
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(lines.size(), 3u) << "the struck, overlined and underlined runs";
  const double pitch = (blocks[1].first - blocks[0].first) / 11.0;
  const auto within = [&](std::pair<int, int> line, int row, double from, double to) {
    const double top = blocks[0].first + (row - 1) * pitch;
    EXPECT_GE(line.first, int(top + from * pitch)) << "row " << row;
    EXPECT_LE(line.second, int(top + to * pitch)) << "row " << row;
  };
  within(lines[0], 2, 0.25, 0.75);
  // The font's tall line is cut down to the automatic line spacing, which
  // must not lift the overline out of its row into the one above.
  EXPECT_EQ(lines[1].first, int(std::lround(blocks[0].first + 3 * pitch))) << "the overline left the top of row 4";
  within(lines[1], 4, 0, 0.25);
  // The font may set the underline a little below its cell.
  within(lines[2], 6, 0.6, 1.1);
  EXPECT_EQ(now.near(kGreen, 60).count, 0u) << "invisible text drew a line";
  const auto [white, half] = faintRow(now, blocks);
  EXPECT_GT(half, 100u) << "the faint blocks are not half white";
  EXPECT_EQ(white, 0u) << "faint text is drawn at full strength";
}

// A theme of the user's may set what the terminal settings take no part in:
// its bold colour draws bold text of the default colour in it, and its
// faint opacity of 1 draws faint text at full strength.
TEST_F(PixelsDisplay, AThemesBoldColourAndFaintOpacityDrawTheStyledText) {
  const fs::path themes = home / ".config/plinket/themes";
  fs::create_directories(themes);
  std::ofstream(themes / "Marked") << "bold-color = #ff0000\nfaint-opacity = 1\n";
  importSettings({"--theme=Marked", "--background=#000000", "--foreground=#ffffff", "--cursor-style-blink=false",
                  "--font-size=24"});
  App app(home, {.output = home / "output.log"});
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  const std::string blocks = std::string(kBlock) + std::string(kBlock);
  ASSERT_NO_FATAL_FAILURE(
      run("printf '\\e[?25l\\e[2J\\e[3;3H\\e[1m" + blocks + "\\e[m\\e[5;3H\\e[2m" + blocks + "\\e[m'"));
  // The faint blocks stand two rows below the bold ones, a row's height
  // being a block's.
  const auto faint = [](const Picture& p, const Region& bold) {
    std::pair<size_t, size_t> found{0, 0};  // white, and half white
    for (int y = bold.top + 2 * bold.height(); y <= bold.bottom + 2 * bold.height() && y < p.height; ++y)
      for (int x0 = bold.left; x0 <= bold.right; ++x0) {
        const unsigned long pixel = p.at(x0, y);
        found.first += XServer::distance(pixel, 0xffffff) <= 30;
        found.second += XServer::distance(pixel, 0x000000) > 60 && XServer::distance(pixel, 0xffffff) > 30;
      }
    return found;
  };
  Region bold;
  const Picture now = shownWhen(window, [&](const Picture& p) {
    bold = p.near(kRed, 6);
    return bold.count > 100 && faint(p, bold).first > 100;
  });
  EXPECT_GT(bold.count, 100u) << "bold text is not drawn in the theme's bold colour\n" << readFile(home / "output.log");
  const auto [white, half] = faint(now, bold);
  EXPECT_GT(white, 100u) << "faint text is not drawn at full strength";
  EXPECT_LT(half, white / 10) << "faint text is drawn part strength";
}

// The bar cursor is a thin upright line at the cell's left edge and the
// underline cursor a flat one at its foot, as the cursor style set while
// the application runs says.
TEST_F(PixelsDisplay, TheBarAndUnderlineCursorsAreThinLines) {
  importSteadyCursor("bar");
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  Region cursor;
  EXPECT_TRUE(waitFor([&] {
    cursor = picture(window).near(kGreen, 40);
    return cursor.count > 0 && cursor.width() <= 4 && cursor.height() >= 16;
  })) << "the bar is " << cursor.width() << " by " << cursor.height();
  const int bar = cursor.height();
  x.type("$Q settingsImport 'text=cursor-style = underline' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  // Back from the question whether the program may change settings: an
  // unfocused terminal draws every cursor as a hollow block.
  x.focus(window);
  EXPECT_TRUE(waitFor([&] {
    cursor = picture(window).near(kGreen, 40);
    return cursor.count > 0 && cursor.height() <= 4 && cursor.width() >= 8;
  })) << "the underline is " << cursor.width() << " by " << cursor.height() << ", the bar was " << bar << " high";
}

// The block and bar cursors fill their row from top to bottom, and no
// more, whether the automatic line spacing shortens the font's tall cells
// or a line spacing of the user's makes them taller. Blue cells in the
// first and the eleventh row give the rows' pitch; the cursor waits on the
// sixth.
TEST_F(PixelsDisplay, TheBlockAndBarCursorsAreAsHighAsTheirRow) {
  struct Case {
    const char* style;
    std::vector<std::string> spacing;
  };
  const Case cases[] = {{"block", {}}, {"bar", {}}, {"block", {"--adjust-cell-height=40%"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.style) + (c.spacing.empty() ? "" : " " + c.spacing.front()));
    for (const char* file : {"shown", "show.sh"}) fs::remove(home / file);
    fs::remove(defaultsFile(home));
    std::vector<std::string> settings = {"--background=#000000", "--cursor-color=#00c000",
                                         std::string("--cursor-style=") + c.style, "--font-size=24",
                                         "--cursor-style-blink=false"};
    settings.insert(settings.end(), c.spacing.begin(), c.spacing.end());
    importSettings(settings);
    App app(home);
    const ::Window window = showing(app, 0x000000);
    ASSERT_NE(window, 0u);
    const std::string blue = "\\e[48;2;0;0;255m \\e[m";
    ASSERT_NO_FATAL_FAILURE(run("printf '\\e[2J\\e[1;1H" + blue + "\\e[11;1H" + blue + "\\e[6;5H'"));
    Region blocks, cursor;
    std::vector<std::pair<int, int>> rows;
    shownWhen(window, [&](const Picture& now) {
      blocks = now.near(kBlue, 6);
      cursor = now.near(kGreen, 40);
      rows.clear();
      for (int y = blocks.top; blocks.count > 0 && y <= blocks.bottom; ++y) {
        const bool blueRow = XServer::distance(now.at(blocks.left, y), kBlue) <= 6;
        if (blueRow && (rows.empty() || rows.back().second != y - 1)) rows.emplace_back(y, y);
        if (blueRow) rows.back().second = y;
      }
      return rows.size() == 2 && cursor.count > 0;
    });
    ASSERT_EQ(rows.size(), 2u) << "the two blue cells";
    const int pitch = (rows[1].first - rows[0].first) / 10, top = rows[0].first + 5 * pitch;
    EXPECT_EQ(rows[0].second - rows[0].first + 1, pitch) << "a blue cell is not as high as its row";
    EXPECT_EQ(cursor.top, top) << "the cursor reaches above its row";
    EXPECT_EQ(cursor.bottom, top + pitch - 1) << "the cursor ends away from its row's foot";
  }
}

// The cursor's shape that a program asks for is the one drawn, blinking
// when it asks so, until it asks for the user's shape back or resets the
// terminal; a cursor the program hides is not drawn at all.
TEST_F(PixelsDisplay, TheCursorTakesTheShapeTheProgramAsksForUntilItAsksForTheUsersBack) {
  importSteadyCursor("block");
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  const auto underline = [](const Region& r) { return r.count > 0 && r.height() <= 4 && r.width() >= 8; };
  const auto bar = [](const Region& r) { return r.count > 0 && r.width() <= 4 && r.height() >= 16; };
  const auto block = [](const Region& r) { return r.count > 100 && r.width() >= 8 && r.height() >= 16; };
  struct Step {
    const char* name;
    std::string sequence;
    std::function<bool(const Region&)> drawn;
  };
  const Step steps[] = {
      {"steady underline", "\\e[4 q", underline},
      {"steady bar", "\\e[6 q", bar},
      {"the user's shape", "\\e[0 q", block},
      {"a bar, then a soft reset", "\\e[6 q\\e[!p", block},
      {"a bar, then a full reset", "\\e[6 q\\ec", block},
      {"hidden", "\\e[?25l", [](const Region& r) { return r.count == 0; }},
      {"shown as a blinking underline", "\\e[?25h\\e[3 q", underline},
  };
  // Each step's sequence once the file of its number is there; the cursor
  // stays on the cleared screen's first cell.
  std::string script = "printf '\\e[2J\\e[H'\n";
  for (size_t i = 0; i < std::size(steps); ++i)
    script += "until [ -e \"$HOME/step" + std::to_string(i) + "\" ]; do sleep 0.1; done; printf '" +
              steps[i].sequence + "'\n";
  std::ofstream(home / "shapes.sh") << script << "exec sleep 600\n";
  x.type("bash $HOME/shapes.sh\n");
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].name);
    std::ofstream(home / ("step" + std::to_string(i)));
    Region cursor;
    EXPECT_TRUE(waitFor([&] {
      const Picture now = picture(window);
      return !now.pixels.empty() && steps[i].drawn(cursor = now.near(kGreen, 40));
    }))
        << "the cursor is " << cursor.width() << " by " << cursor.height() << " in " << cursor.count << " pixels";
  }
  // The blinking underline is hidden in turn, which the steady one never is.
  EXPECT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    return !now.pixels.empty() && now.near(kGreen, 40).count == 0;
  })) << "the underline does not blink";
}

// The block cursor of a window that has lost the keyboard to another
// program is a frame one line thick around the same cell, and fills the
// cell again when the window gets the keyboard back.
TEST_F(PixelsDisplay, TheBlockCursorIsAFrameWhileAnotherProgramHasTheKeyboard) {
  importSteadyCursor("block");
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  Region block;
  shownWhen(window, [&](const Picture& now) {
    block = now.near(kGreen, 40);
    return block.count > 20 && now.solid(kGreen, 40);
  });
  const ::Window other = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 20, 20, 0, 0, 0);
  XSelectInput(x.display, other, StructureNotifyMask);
  XMapWindow(x.display, other);
  XEvent mapped{};
  ASSERT_TRUE(waitFor([&] { return XCheckTypedWindowEvent(x.display, other, MapNotify, &mapped) == True; }));
  x.focus(other);
  Region frame;
  const Picture unfocused = shownWhen(window, [&](const Picture& now) {
    frame = now.near(kGreen, 40);
    return frame.count > 0 && frame.count < block.count / 2;
  });
  EXPECT_EQ(frame.left, block.left);
  EXPECT_EQ(frame.top, block.top);
  EXPECT_EQ(frame.width(), block.width());
  EXPECT_EQ(frame.height(), block.height());
  EXPECT_EQ(frame.count, size_t(2 * (frame.width() + frame.height()) - 4)) << "the frame is not one line thick";
  for (int y = frame.top; y <= frame.bottom; ++y) {
    EXPECT_LE(XServer::distance(unfocused.at(frame.left, y), kGreen), 40) << "the left side has a gap at " << y;
    EXPECT_LE(XServer::distance(unfocused.at(frame.right, y), kGreen), 40) << "the right side has a gap at " << y;
  }
  XDestroyWindow(x.display, other);
  x.focus(window);
  EXPECT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    return now.solid(kGreen, 40) && now.near(kGreen, 40).count == block.count;
  })) << "the block did not fill its cell again";
}

// Of two panes stacked in a column only the one with the keyboard shows a
// filled block; the other's is a frame, and the two change places as the
// focus moves.
TEST_F(PixelsDisplay, OnlyThePaneWithTheKeyboardFillsItsBlockCursor) {
  importSteadyCursor("block");
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  size_t block = 0;
  shownWhen(window, [&](const Picture& now) {
    block = now.near(kGreen, 40).count;
    return block > 20 && now.solid(kGreen, 40);
  });
  // Whether the upper half's cursor is filled and the lower half's a
  // frame (a fraction of the block's pixels), or the other way round. The
  // pane without the keyboard is veiled, so its green is darker.
  const auto filledAbove = [&](const Picture& now, bool above) {
    size_t upper = 0, lower = 0;
    for (int y = 0; y < now.height; ++y)
      for (int x = 0; x < now.width; ++x) {
        const unsigned long p = now.at(x, y);
        if (((p >> 8) & 0xff) > 0x50 && ((p >> 16) & 0xff) < 0x30 && (p & 0xff) < 0x30)
          ++(y < now.height / 2 ? upper : lower);
      }
    const size_t filled = above ? upper : lower, framed = above ? lower : upper;
    return filled > block / 2 && framed > 0 && framed < block / 2;
  };
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  shownWhen(window, [&](const Picture& now) { return filledAbove(now, false); });
  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketleft);
  shownWhen(window, [&](const Picture& now) { return filledAbove(now, true); });
}

// Text dragged over with the pointer shows the selection's colours: set
// ones, or the cell's own text and background colours swapped.
TEST_F(PixelsDisplay, DraggedOverTextShowsTheSelectionColours) {
  struct Case {
    const char* name;
    std::vector<std::string> settings;
    unsigned long background, text;
  };
  const Case cases[] = {
      {"colours", {"--selection-background=#000080", "--selection-foreground=#ff0000"}, 0x000080, kRed},
      {"the cell's own, swapped",
       {"--selection-background=cell-foreground", "--selection-foreground=cell-background"},
       kGreen,
       0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(defaultsFile(home));
    std::vector<std::string> settings = {"--background=#000000", "--foreground=#00c000", "--font-size=20",
                                         "--minimum-contrast=1", "--cursor-style-blink=false"};
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    importSettings(settings);
    App app(home);
    const ::Window window = showing(app, 0x000000);
    ASSERT_NE(window, 0u);
    // The letters come once the shell's line is seen cleared away.
    std::ofstream(home / "letters.sh") << "printf '\\e[?25l\\e[2J'\nuntil [ -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                       << "printf '\\e[3;3HHHHHHHHHHH'\nexec sleep 600\n";
    fs::remove(home / "go");
    // The prompt first: a screen without green before it is drawn is not
    // the cleared one, and the line typed at it would pass for the letters.
    shownWhen(window, [](const Picture& now) { return now.near(kGreen, 60).count > 0; });
    x.type("bash $HOME/letters.sh\n");
    shownWhen(window, [](const Picture& now) {
      return now.near(0x000000, 12).count > now.pixels.size() / 3 && now.near(kGreen, 60).count == 0;
    });
    std::ofstream(home / "go");
    Region text;
    shownWhen(window, [&](const Picture& now) { return (text = now.near(kGreen, 40)).width() > 90; });
    const int middle = (text.top + text.bottom) / 2;
    x.pointerAt(window, text.left + 2, middle);
    x.button(1, true);
    x.pointerAt(window, (text.left + text.right) / 2, middle);
    x.pointerAt(window, text.right - 2, middle);
    x.button(1, false);
    const Picture shown = shownWhen(window, [&](const Picture& now) {
      const Region selected = now.near(c.background, 6);
      return selected.width() >= text.width() && selected.height() >= text.height() &&
             selected.bottom >= middle && selected.top <= middle;
    });
    const Region selected = shown.near(c.background, 6);
    size_t letters = 0;
    for (int y = selected.top; y <= selected.bottom; ++y)
      for (int x = selected.left; x <= selected.right; ++x) letters += XServer::distance(shown.at(x, y), c.text) < 40;
    EXPECT_GT(letters, 100u) << "the selected letters are not drawn in " << std::hex << c.text;
  }
}

// A block cursor over a letter draws it in the cursor's text colour, and
// itself at its opacity over the terminal's background.
TEST_F(PixelsDisplay, ABlockCursorShowsItsTextColourAndOpacity) {
  importSettings({"--background=#000000", "--font-size=20", "--cursor-style=block", "--cursor-style-blink=false",
                  "--cursor-color=#0000ff", "--cursor-text=#ff0000", "--cursor-opacity=0.5",
                  "--alpha-blending=native"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  run("printf '\\e[2J\\e[3;3HHHHH\\e[3;3H'");
  const Picture shown = shownWhen(window, [](const Picture& now) {
    return now.near(0x000080, 6).count > 100 && now.near(kRed, 12).count > 10;
  });
  EXPECT_EQ(shown.near(0x0000ff, 12).count, 0u) << "the cursor is drawn opaque";
  const Region cursor = shown.near(0x000080, 6), letter = shown.near(kRed, 12);
  EXPECT_GE(letter.left, cursor.left);
  EXPECT_LE(letter.right, cursor.right) << "text beside the cursor took its text colour";
}

// The cursor takes the colour a program sets for it (OSC 12) and the
// user's back when the program resets it (OSC 112).
TEST_F(PixelsDisplay, TheCursorTakesTheColourAProgramSetsUntilItResetsIt) {
  static constexpr unsigned long kOrange = 0xff8000;
  importSettings({"--background=#000000", "--font-size=20", "--cursor-style=block", "--cursor-style-blink=false",
                  "--cursor-color=#0000ff"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  run("printf '\\e[2J\\e[3;3H\\e]12;#ff8000\\a'; "
      "(while [ ! -e \"$HOME/reset\" ]; do sleep 0.1; done; printf '\\e]112\\a') &");
  const Picture set = shownWhen(window, [](const Picture& now) { return now.near(kOrange, 12).count > 100; });
  EXPECT_EQ(set.near(kBlue, 12).count, 0u) << "the user's cursor colour is drawn too";
  std::ofstream(home / "reset");
  shownWhen(window, [](const Picture& now) {
    return now.near(kBlue, 12).count > 100 && now.near(kOrange, 12).count == 0;
  });
}

// A block cursor on a wide character covers both of its cells, whether it
// stands on the character's first cell or on its second, and draws the
// whole character in the cursor's text colour.
TEST_F(PixelsDisplay, ABlockCursorOnAWideCharacterCoversBothItsCells) {
  importSettings({"--background=#000000", "--foreground=#ffffff", "--font-size=20", "--cursor-style=block",
                  "--cursor-style-blink=false", "--cursor-color=#00c000", "--cursor-text=#ff0000"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  // An "a" in row 3 and 漢字 in row 5, both from column 3; each step file
  // moves the cursor: onto the "a" first, then by turns onto a cell of 漢.
  const std::vector<std::string> steps = {"3;3", "5;3", "3;3", "5;4"};
  std::ofstream script(home / "wide.sh");
  script << "printf '\\e[2J\\e[3;3Ha\\e[5;3H\\346\\274\\242\\345\\255\\227'\n";
  for (size_t i = 0; i < steps.size(); ++i) {
    script << "until [ -e \"$HOME/step" << i << "\" ]; do sleep 0.1; done; printf '\\e[" << steps[i]
           << "H'\n";
  }
  script << "exec sleep 600\n";
  script.close();
  x.type("bash $HOME/wide.sh\n");

  Region narrow;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("the cursor at " + steps[i]);
    std::ofstream(home / ("step" + std::to_string(i)));
    const bool onWide = steps[i][0] == '5';
    Region cursor;
    const Picture shown = shownWhen(window, [&](const Picture& now) {
      cursor = now.near(kGreen, 40);
      if (cursor.count < 100 || now.near(kRed, 12).count < 10) return false;
      return onWide ? cursor.top > narrow.bottom : narrow.count == 0 || cursor.bottom == narrow.bottom;
    });
    if (!onWide) {
      narrow = cursor;
      continue;
    }
    EXPECT_EQ(cursor.left, narrow.left);
    EXPECT_NEAR(cursor.width(), 2 * narrow.width(), 1) << "the cursor is not two cells wide";
    EXPECT_EQ(cursor.height(), narrow.height());
    size_t red = 0, white = 0;
    for (int y = cursor.top; y <= cursor.bottom; ++y) {
      for (int x0 = cursor.left; x0 <= cursor.right; ++x0) {
        red += XServer::distance(shown.at(x0, y), kRed) < 40;
        white += XServer::distance(shown.at(x0, y), 0xffffff) < 60;
      }
    }
    EXPECT_GT(red, 20u) << "the character is not drawn in the cursor's text colour";
    EXPECT_EQ(white, 0u) << "part of the character under the cursor keeps the text colour";
  }
}

// A wide character printed on the last column goes whole to the start of
// the next row, drawn as it is anywhere else, and leaves the last column
// blank; with wraparound off it is dropped. So does a narrow heart that
// its emoji selector widens there.
TEST_F(PixelsDisplay, AWideCharacterOnTheLastColumnIsDrawnWholeOnTheNextRowOrDropped) {
  static constexpr unsigned long kBackground = 0x102030;
  importSettings({"--background=#102030", "--foreground=#ffffff", "--font-size=20"});
  App app(home);
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  // 漢 on row 3's last column and at the start of row 6, again on row 9's
  // last column with wraparound off; the heart on row 12's last column and
  // at the start of row 15.
  const std::string han = "\\346\\274\\242", heart = "\\342\\235\\244\\357\\270\\217";
  run("c=$(stty size | cut -d' ' -f2)\n"
      "printf '\\e[?25l\\e[2J\\e[3;%dH" + han + "\\e[6;1H" + han + "\\e[?7l\\e[9;%dH" + han + "\\e[?7h\\e[12;%dH" +
      heart + "\\e[15;1H" + heart + "' \"$c\" \"$c\" \"$c\"");
  std::vector<InkBand> bands;
  const auto banded = [&](const Picture& now) { return (bands = inkBands(now, kBackground)).size() >= 4; };
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && banded(picture(window)); }))
      << bands.size() << " bands of ink";
  // Each wrapped one and its like placed two rows below, and nothing on
  // the rows printed at their last column.
  std::string where;
  for (const InkBand& band : bands)
    where += " " + std::to_string(band.left) + "," + std::to_string(band.top) + "-" + std::to_string(band.right) + "," +
             std::to_string(band.bottom);
  ASSERT_EQ(bands.size(), 4u) << "ink beside the four characters:" << where;
  const int row = (bands[1].top - bands[0].top) / 2;
  for (const size_t first : {0u, 2u}) {
    SCOPED_TRACE(first == 0 ? "han" : "heart");
    const InkBand &wrapped = bands[first], &placed = bands[first + 1];
    EXPECT_EQ(wrapped.left, placed.left) << "the wrapped character does not start its row";
    EXPECT_EQ(wrapped.right, placed.right) << "the wrapped character is cut";
    EXPECT_EQ(wrapped.ink, placed.ink) << "the wrapped character is drawn otherwise";
    EXPECT_EQ(wrapped.top + 2 * row, placed.top) << "not two rows apart:" << where;
  }
}

// The font joins "->" into one arrow, but not where the cursor stands: on
// the third arrow's ">" the two characters are drawn as they are, and the
// arrows before and after it stay joined.
TEST_F(PixelsDisplay, TheCursorSplitsTheJoinedCharactersItStandsOn) {
  static constexpr unsigned long kBackground = 0x102030;
  importSettings({"--background=#102030", "--foreground=#ffffff", "--font-size=20", "--cursor-style=underline",
                  "--cursor-style-blink=false", "--cursor-color=#ff0000"});
  App app(home);
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  run("printf '\\e[2J\\e[3;3H-> -> -> ->\\e[3;10H'");
  // The text's ink: near its white, which leaves out the red cursor.
  Picture shown;
  std::vector<InkBand> bands;
  ASSERT_TRUE(waitFor([&] {
    return x.settle(window) && !(bands = inkBands(shown = picture(window), kBackground)).empty() &&
           shown.near(kRed, 60).count > 0;
  })) << "no text and cursor";
  // The arrows' band, above the cursor's line.
  const InkBand& line = bands[0];
  // The cursor is one cell wide, in column 10; the arrows start in columns
  // 3, 6, 9 and 12.
  const Region cursor = shown.near(kRed, 60);
  const int cell = cursor.width();
  const auto white = [&](int x0, int y) { return XServer::distance(shown.at(x0, y), 0xffffff) < 200; };
  const auto arrow = [&](int k) {
    const int left = cursor.left + (3 + 3 * k - 10) * cell;
    std::vector<uint8_t> ink;
    for (int y = line.top; y <= line.bottom; ++y)
      for (int x0 = left; x0 < left + 2 * cell; ++x0) ink.push_back(white(x0, y));
    return ink;
  };
  const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  EXPECT_LT(differing(arrow(0), arrow(1)), 4u) << "the joined arrows differ";
  EXPECT_LT(differing(arrow(0), arrow(3)), 4u) << "the arrow after the cursor is not joined";
  EXPECT_GT(differing(arrow(0), arrow(2)), 20u) << "the arrow under the cursor stays joined";
}

// The find bar's matches show in the search colour and the chosen one in
// its own, which moves on to the next match; closing the bar takes the
// colours away.
TEST_F(PixelsDisplay, TheFindBarsMatchesShowInTheSearchColoursUntilItCloses) {
  static constexpr unsigned long kMatch = 0xffe082, kChosen = 0xf2a57e;
  importSettings({"--background=#000000", "--foreground=#ffffff", "--font-size=20"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  // "foo" three times on three rows, never typed whole.
  run("printf '\\e[?25l\\e[2J\\e[3;3Hf%s bar\\e[5;3Hbar f%s\\e[7;3Hf%s' oo oo oo");
  const Picture text =
      shownWhen(window, [](const Picture& now) { return now.near(0xffffff, 60).count > 100; });
  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  // The bar over the terminal, before its field takes the letters.
  shownWhen(window, [&](const Picture& now) {
    if (now.width != text.width || now.height != text.height) return false;
    size_t changed = 0;
    for (size_t i = 0; i < now.pixels.size(); ++i) changed += now.pixels[i] != text.pixels[i];
    return changed > 4000;
  });
  x.type("foo\n");
  Region match, chosen;
  const auto chosenAmongMatches = [&](const Picture& now) {
    match = now.near(kMatch, 12);
    chosen = now.near(kChosen, 12);
    return chosen.count > 20 && match.count > 20;
  };
  shownWhen(window, chosenAmongMatches);
  // Two matches in the one colour, the chosen one in the other, each
  // behind the same letters.
  EXPECT_NEAR(double(match.count), 2.0 * chosen.count, 0.1 * match.count);
  EXPECT_TRUE(chosen.top > match.bottom || chosen.bottom < match.top) << "the chosen match shares a row";
  const Region first = chosen;
  x.key(XK_Return, false);
  shownWhen(window, [&](const Picture& now) { return chosenAmongMatches(now) && chosen.top != first.top; });
  EXPECT_NEAR(double(match.count), 2.0 * chosen.count, 0.1 * match.count);
  EXPECT_EQ(chosen.height(), first.height());
  x.key(XK_Escape, false);
  shownWhen(window, [&](const Picture& now) {
    return now.near(kMatch, 12).count == 0 && now.near(kChosen, 12).count == 0 &&
           now.near(0xffffff, 60).count > 100;
  });
}

// The find bar's mark goes up with its match as output scrolls it, and
// leaves the screen with it.
TEST_F(PixelsDisplay, TheFindBarsMarkMovesWithItsMatchAsOutputScrolls) {
  static constexpr unsigned long kMatch = 0xffe082;
  importSettings({"--background=#000000", "--foreground=#ffffff", "--font-size=20"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  // "foo" on the lowest row, never typed whole.
  std::ofstream(home / "show.sh") << "printf '\\e[?25l\\e[2J\\e[99;3Hf%s' oo\n: >\"$HOME/shown\"\n"
                                     "until [ -e \"$HOME/up\" ]; do sleep 0.1; done; printf '\\n%.0s' 1 2 3 4\n"
                                     "until [ -e \"$HOME/off\" ]; do sleep 0.1; done; printf '\\n%.0s' $(seq 1 99)\n"
                                     "exec sleep 600\n";
  x.type("bash $HOME/show.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
  shownWhen(window, [](const Picture& now) { return now.near(0xffffff, 60).count > 30; });
  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  x.type("foo");
  Region match;
  shownWhen(window, [&](const Picture& now) { return (match = now.near(kMatch, 12)).count > 20; });
  const Region low = match;
  std::ofstream(home / "up");
  // Four rows higher: its own height four times, give or take a pixel.
  shownWhen(window, [&](const Picture& now) {
    match = now.near(kMatch, 12);
    return match.count > 20 && std::abs((low.top - match.top) - 4 * low.height()) <= 4;
  });
  EXPECT_EQ(match.left, low.left);
  EXPECT_NEAR(double(match.count), double(low.count), 0.1 * low.count);
  std::ofstream(home / "off");
  shownWhen(window, [&](const Picture& now) { return now.near(kMatch, 12).count == 0; });
}

// Each of these settings imported while the application runs changes the
// cursor already shown: its colour, its shape, its opacity, blinking
// turned on, and balanced padding, which moves the grid and the cursor
// with it.
TEST_F(PixelsDisplay, SettingsImportedWhileRunningChangeTheCursorShown) {
  struct Case {
    const char* name;
    std::string line;
    std::function<bool(const Picture& before, const Picture& now)> redrawn;
  };
  const Case cases[] = {
      {"colour", "cursor-color = #c00000",
       [](const Picture&, const Picture& now) { return now.near(0xc00000, 40).count > 100; }},
      {"shape", "cursor-style = underline",
       [](const Picture& before, const Picture& now) {
         const size_t was = before.near(kGreen, 40).count, is = now.near(kGreen, 40).count;
         return is > 0 && is < was / 3;
       }},
      {"opacity", "cursor-opacity = 0.5",
       [](const Picture&, const Picture& now) {
         return now.near(0x006000, 12).count > 100 && now.near(kGreen, 12).count == 0;
       }},
      {"blinking", "cursor-style-blink = true",
       [](const Picture&, const Picture& now) { return !now.pixels.empty() && now.near(kGreen, 40).count == 0; }},
      {"balanced padding", "window-padding-balance = true",
       [](const Picture& before, const Picture& now) {
         const Region was = before.near(kGreen, 40), is = now.near(kGreen, 40);
         return is.count > 100 && (is.left != was.left || is.top != was.top);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : {"shown", "go", "imported.txt"}) fs::remove(home / file);
    fs::remove(defaultsFile(home));
    importSettings({"--background=#000000", "--font-size=20", "--cursor-style=block", "--cursor-style-blink=false",
                    "--cursor-color=#00c000", "--alpha-blending=native", "--window-padding-balance=false"});
    App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
    const ::Window window = showing(app, 0x000000);
    ASSERT_NE(window, 0u);
    // The cursor and a red block, which shows that the screen was
    // cleared, while the same shell imports the setting, once the test
    // has looked.
    std::ofstream(home / "show.sh") << "printf '\\e[2J\\e[5;3H\\e[38;2;255;0;0m" << kBlock
                                    << "\\e[m\\e[3;3H'\n: >\"$HOME/shown\"\n"
                                    << "while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                    << "\"$Q\" settingsImport 'text=" << c.line << "' >\"$HOME/imported.txt\"\n"
                                    << "exec sleep 600\n";
    x.type("bash $HOME/show.sh\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
    const Picture before = shownWhen(
        window, [](const Picture& now) { return now.near(kRed, 40).count > 50 && now.near(kGreen, 40).count > 100; });
    std::ofstream(home / "go");
    ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
    ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
        << readFile(home / "imported.txt");
    x.focus(window);
    Picture now;
    EXPECT_TRUE(waitFor([&] { return c.redrawn(before, now = picture(window)); }))
        << now.near(kGreen, 40).count << " pixels of the cursor's colour, " << before.near(kGreen, 40).count
        << " before";
  }
}

// In a translucent window, cells with their own background colour turn
// translucent too once that is set while the application runs.
TEST_F(PixelsDisplay, ColouredCellsTurnTranslucentWhenSetWhileRunning) {
  importSettings({"--background=#000000", "--background-opacity=0.5", "--background-opacity-cells=false",
                  "--font-size=20"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "show.sh") << "printf '\\e[?25l\\e[2J\\e[3;3H\\e[48;2;255;0;0m        \\e[m'\n"
                                  << ": >\"$HOME/shown\"\nwhile [ ! -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                  << "\"$Q\" settingsImport 'text=background-opacity-cells = true' "
                                  << ">\"$HOME/imported.txt\"\nexec sleep 600\n";
  x.type("bash $HOME/show.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
  const Region cells = shownWhen(window, [](const Picture& now) { return now.near(kRed, 12).count > 200; }).near(kRed, 12);
  std::ofstream(home / "go");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  const int middleX = (cells.left + cells.right) / 2, middleY = (cells.top + cells.bottom) / 2;
  Picture now;
  EXPECT_TRUE(waitFor([&] {
    now = picture(window);
    return !now.pixels.empty() && now.near(kRed, 12).count == 0;
  })) << std::hex << "the cells show " << (now.pixels.empty() ? 0 : now.at(middleX, middleY));
}

// Text the input method is still composing (here GTK's own Unicode entry,
// Ctrl+Shift+U) shows underlined at the cursor; committing it leaves the
// character and takes the underline away.
TEST_F(PixelsDisplay, TextBeingComposedShowsUnderlinedAtTheCursorUntilCommitted) {
  importSettings({"--background=#000000", "--foreground=#00c000", "--font-size=20", "--cursor-style=block",
                  "--cursor-style-blink=false", "--cursor-color=#0000ff"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  // A red block in the first cell and the cursor two rows and columns on:
  // a frame still showing the screen from before the output, its cursor
  // alone where the line began, cannot pass for it on a busy machine.
  run("printf '\\e[2J\\e[H\\e[38;2;255;0;0m" + std::string(kBlock) + "\\e[0m\\e[3;3H'");
  Region cell;
  shownWhen(window, [&](const Picture& now) {
    const Region marker = now.near(0xff0000, 6);
    cell = now.near(0x0000ff, 6);
    return marker.count > 100 && cell.count > 100 && now.near(kGreen, 60).count == 0 &&
           cell.left > marker.right + marker.width() / 2 && cell.top > marker.bottom + marker.height() / 2;
  });
  // The longest line of text-coloured pixels that starts in the cursor's
  // column, below the middle of its row.
  const auto underline = [&](const Picture& now) {
    int longest = 0;
    for (int y = (cell.top + cell.bottom) / 2; y <= cell.bottom + 2; ++y) {
      int run = 0;
      for (int x = cell.left; x < cell.left + 4 * cell.width() && x < now.width; ++x) {
        run = XServer::distance(now.at(x, y), kGreen) < 60 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  };
  x.chord({XK_Control_L, XK_Shift_L}, XK_u);
  x.type("26");
  // "u26" over three cells.
  shownWhen(window, [&](const Picture& now) { return underline(now) >= 3 * cell.width() - 1; });
  ASSERT_FALSE(HasFailure()) << "the composed text is not shown";
  x.type(" ");
  // The terminal echoes the "&" in the cursor's cell.
  shownWhen(window, [&](const Picture& now) {
    const Region ink = now.near(kGreen, 40);
    return underline(now) < cell.width() && ink.count > 20 && ink.left >= cell.left - 1 &&
           ink.right <= cell.right + 1;
  });
}

// A program that begins synchronized output and never ends it still has
// its output drawn: the terminal gives the update up after a second.
// A program sets the background (OSC 11) and palette entry 1 (OSC 4): the
// terminal and the red text take them; the resets (OSC 111, OSC 104) bring
// the user's colours back. The kitty colour protocol does the same.
TEST_F(PixelsDisplay, TheColoursAProgramSetsPaintTheTerminalUntilItResetsThem) {
  static constexpr unsigned long kProgramBackground = 0x204060, kOrange = 0xff8000;
  importSettings({"--background=#000000", "--cursor-style-blink=false"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  const std::string blocks = std::string(kBlock) + std::string(kBlock) + std::string(kBlock);
  run("printf '\\e[?25l\\e[2J\\e[3;3H\\e[31m" + blocks + "\\e[m\\e]11;#204060\\e\\\\\\e]4;1;#ff8000\\a'\n"
      "(while [ ! -e \"$HOME/reset\" ]; do sleep 0.1; done; printf '\\e]111\\a\\e]104\\e\\\\'\n"
      // The same colours through the kitty colour protocol, and its resets.
      " while [ ! -e \"$HOME/kitty\" ]; do sleep 0.1; done; printf '\\e]21;background=#204060;1=#ff8000\\a'\n"
      " while [ ! -e \"$HOME/kitty-reset\" ]; do sleep 0.1; done; printf '\\e]21;background;1=\\a') &");
  const auto set = [](const Picture& now) {
    return now.near(kProgramBackground, 12).count > now.pixels.size() / 3 && now.solid(kOrange, 40);
  };
  const auto reset = [](const Picture& now) {
    return now.near(0x000000, 12).count > now.pixels.size() / 3 && now.near(kOrange, 40).count == 0 &&
           now.near(kProgramBackground, 12).count == 0;
  };
  shownWhen(window, set);
  std::ofstream(home / "reset");
  shownWhen(window, reset);
  std::ofstream(home / "kitty");
  shownWhen(window, set);
  std::ofstream(home / "kitty-reset");
  shownWhen(window, reset);
}

// Text already on the screen takes the text colour a program sets (OSC 10)
// and gives it back at the reset (OSC 110), though the program writes no
// cell again.
TEST_F(PixelsDisplay, TextAlreadyShownTakesTheTextColourAProgramSetsAndResets) {
  static constexpr unsigned long kOrange = 0xff8000;
  importSettings({"--background=#000000", "--foreground=#ff8000", "--cursor-style-blink=false"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  const std::string blocks = std::string(kBlock) + std::string(kBlock) + std::string(kBlock);
  run("printf '\\e[?25l\\e[2J\\e[3;3H" + blocks + "'\n"
      "(while [ ! -e \"$HOME/set\" ]; do sleep 0.1; done; printf '\\e]10;#00c000\\a'\n"
      " while [ ! -e \"$HOME/reset\" ]; do sleep 0.1; done; printf '\\e]110\\a') &");
  const auto only = [](unsigned long shown, unsigned long gone) {
    return [=](const Picture& now) { return now.solid(shown, 40) && now.near(gone, 40).count == 0; };
  };
  ASSERT_TRUE(waitFor([&] { return only(kOrange, kGreen)(picture(window)); })) << "the text is not drawn";
  std::ofstream(home / "set");
  EXPECT_TRUE(waitFor([&] { return only(kGreen, kOrange)(picture(window)); })) << "the set colour is not drawn";
  std::ofstream(home / "reset");
  EXPECT_TRUE(waitFor([&] { return only(kOrange, kGreen)(picture(window)); })) << "the colour is not reset";
}

// Text too dark to read on black is drawn white under the highest minimum
// contrast; full blocks, drawing rather than text, keep their colour. The
// font is large enough for the letters' stems to cover whole pixels.
TEST_F(PixelsDisplay, TheHighestMinimumContrastDrawsDarkTextWhiteButNotBlocks) {
  static constexpr unsigned long kDark = 0x303030;
  importSettings({"--background=#000000", "--foreground=#303030", "--minimum-contrast=21", "--font-size=24"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  run("printf '\\e[?25l\\e[2J\\e[3;3HHHHHHHHH\\e[5;3H" + std::string(kBlock) + std::string(kBlock) + "'");
  shownWhen(window, [](const Picture& now) {
    // Two blocks, not the odd edge pixel of a letter.
    return now.near(0xffffff, 12).count > 50 && now.near(kDark, 2).count > 400;
  });
}

// Returned to automatic while the application runs, the minimum contrast
// no longer lifts dark text: the automatic one leaves it as it is. The
// red blocks, which the contrast leaves alone, show that the letters are
// drawn.
TEST_F(PixelsDisplay, AMinimumContrastReturnedToAutomaticWhileRunningLeavesDarkTextDark) {
  static constexpr unsigned long kDark = 0x303030;
  importSettings({"--background=#000000", "--foreground=#303030", "--minimum-contrast=21", "--font-size=24"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "show.sh") << "printf '\\e[?25l\\e[2J\\e[3;3HHHHHHHHH\\e[5;3H\\e[38;2;255;0;0m"
                                  << kBlock << kBlock << "\\e[m'\n: >\"$HOME/shown\"\n"
                                  << "while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                  << "\"$Q\" settingsImport 'text=automatic = minimum-contrast' >\"$HOME/imported.txt\"\n"
                                  << "exec sleep 600\n";
  x.type("bash $HOME/show.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
  const Region letters = shownWhen(window, [](const Picture& now) {
                           return now.near(kRed, 40).count > 50 && now.near(0xffffff, 12).count > 50;
                         }).near(0xffffff, 12);
  std::ofstream(home / "go");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  // The letters' pixels near `colour`.
  const auto inLetters = [&](const Picture& now, unsigned long colour) {
    size_t n = 0;
    for (int y = letters.top; y <= letters.bottom; ++y)
      for (int x0 = letters.left; x0 <= letters.right; ++x0) n += XServer::distance(now.at(x0, y), colour) <= 12;
    return n;
  };
  Picture now;
  EXPECT_TRUE(waitFor([&] {
    now = picture(window);
    return !now.pixels.empty() && inLetters(now, 0xffffff) == 0 && inLetters(now, kDark) > 50;
  })) << inLetters(now, 0xffffff) << " white pixels, " << inLetters(now, kDark) << " of the text's colour";
}

TEST_F(PixelsDisplay, OutputOfASynchronizedUpdateNeverEndedIsStillDrawn) {
  importSettings({"--background=#000000", "--cursor-style-blink=false"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  run("printf '\\e[?2026h\\e[38;2;0;192;0m\\342\\226\\210\\342\\226\\210\\342\\226\\210\\342\\226\\210\\e[m'");
  shownWhen(window, [](const Picture& now) { return now.near(kGreen, 40).count > 20; });
}

// A window minimized while its program draws shows what was drawn once
// the window manager brings it back; the program hears that it went out
// of sight before it draws.
TEST_F(PixelsDisplay, WhatAProgramDrawsWhileTheWindowIsMinimizedShowsWhenItComesBack) {
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  importSettings({"--background=#000000", "--cursor-style-blink=false"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "paint.sh") << "stty -echo -icanon; printf '\\e[?25l\\e[2J\\e[?2033h'; : >\"$HOME/ready\"\n"
                                      "IFS= read -rs -d n r\n"
                                      "printf '\\e[5;1H\\e[48;2;255;0;0m\\e[K\\e[m'; : >\"$HOME/painted\"\n"
                                      "exec sleep 600\n";
  x.type("bash $HOME/paint.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); })) << "the script did not run";
  const auto minimized = [&] { return x.hasState(window, "_NET_WM_STATE_HIDDEN"); };
  XIconifyWindow(x.display, window, DefaultScreen(x.display));
  XSync(x.display, False);
  ASSERT_TRUE(waitFor(minimized)) << "the window was not minimized";
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "painted"); })) << "the program never heard it went out of sight";

  XEvent activate{};
  activate.xclient.type = ClientMessage;
  activate.xclient.window = window;
  activate.xclient.message_type = XInternAtom(x.display, "_NET_ACTIVE_WINDOW", False);
  activate.xclient.format = 32;
  activate.xclient.data.l[0] = 2;  // from a pager, as a task bar asks
  XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &activate);
  XSync(x.display, False);
  ASSERT_TRUE(waitFor([&] { return !minimized(); })) << "the window stayed minimized";
  shownWhen(window, [](const Picture& now) { return now.near(kRed, 6).count > 200; });
}

// A program that turns on reverse video sees the whole terminal in its
// text colour, and turning it off gives the background back.
TEST_F(PixelsDisplay, ReverseVideoSwapsTheTerminalsBackgroundAndTextColours) {
  importSettings({"--background=#000000", "--foreground=#00c000", "--cursor-style-blink=false"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "reverse.sh") << "printf '\\e[?25l\\e[2J\\e[?5h'\n: >\"$HOME/shown\"\n"
                                     << "until [ -e \"$HOME/seen\" ]; do sleep 0.1; done\n"
                                     << "printf '\\e[?5l'\nexec sleep 600\n";
  x.type("bash $HOME/reverse.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
  shownWhen(window, [](const Picture& now) { return now.near(kGreen, 12).count > now.pixels.size() / 3; });
  std::ofstream(home / "seen");
  shownWhen(window, [](const Picture& now) {
    return !now.pixels.empty() && now.near(kGreen, 12).count == 0 &&
           now.near(0x000000, 12).count > now.pixels.size() / 3;
  });
}

// Block graphics of old home computers are drawn by the terminal to fit
// the cell, beside a full block: the upper-left sextant is the upper third
// of the cell's left half, and the lower quarter triangle meets the cell's
// bottom corners and its middle.
TEST_F(PixelsDisplay, LegacyMosaicsAreDrawnToTheirPlaceInTheCell) {
  importSettings({"--background=#000000", "--cursor-style-blink=false"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  runBesideABlock("\\xf0\\x9f\\xac\\x80", "\\xf0\\x9f\\xad\\xaf");
  Region block, sextant, triangle;
  shownWhen(window, [&](const Picture& now) {
    block = now.near(kRed, 6);
    sextant = now.near(kBlue, 6);
    // With the pixels its anti-aliased edges cover in part.
    triangle = now.near(kGreen, 150);
    return block.count > 20 && sextant.count > 0 && triangle.count > 0;
  });
  EXPECT_EQ(sextant.top, block.top);
  EXPECT_NEAR(sextant.width(), block.width() / 2.0, 1.0);
  EXPECT_NEAR(sextant.height(), block.height() / 3.0, 1.0);
  EXPECT_EQ(sextant.count, size_t(sextant.width()) * sextant.height()) << "the sextant is not one rectangle";
  EXPECT_EQ(triangle.bottom, block.bottom);
  EXPECT_NEAR(triangle.width(), block.width(), 2);
  EXPECT_NEAR(triangle.height(), block.height() / 2.0, 2.0);
  EXPECT_GT(triangle.count, block.count / 6) << "less than a quarter of the cell";
  EXPECT_LT(triangle.count, block.count / 2) << "more than a triangle";
}

// The runs of columns (or rows) of a region where pixels near a colour are.
std::vector<std::pair<int, int>> runsOf(const Picture& shown, const Region& within, unsigned long colour,
                                        bool columns) {
  std::vector<std::pair<int, int>> runs;
  const int from = columns ? within.left : within.top, to = columns ? within.right : within.bottom;
  for (int i = from; i <= to; ++i) {
    bool inked = false;
    for (int j = columns ? within.top : within.left; j <= (columns ? within.bottom : within.right) && !inked; ++j)
      inked = XServer::distance(columns ? shown.at(i, j) : shown.at(j, i), colour) <= 6;
    if (!inked) continue;
    if (!runs.empty() && runs.back().second == i - 1) runs.back().second = i;
    else runs.emplace_back(i, i);
  }
  return runs;
}

// A full braille pattern is eight square dots of one size, two columns by
// four rows inside the cell; a medium shade covers the whole cell at half
// strength, the same in every pixel.
TEST_F(PixelsDisplay, BrailleDotsAndShadesFillTheirCellAsTheirPatternSays) {
  const BesideABlock seen = shownBesideABlock("\\xe2\\xa3\\xbf", "\\xe2\\x96\\x92", 6,
                                              [](const BesideABlock& now) { return now.blue.count > 0; });
  const Picture& shown = seen.shown;
  const Region &block = seen.block, &dots = seen.blue;
  const int cell = seen.cell();
  EXPECT_GE(dots.left, block.left + 4 * cell);
  EXPECT_LE(dots.right, block.right + 4 * cell);
  EXPECT_GE(dots.top, block.top);
  EXPECT_LE(dots.bottom, block.bottom);
  const auto columns = runsOf(shown, dots, kBlue, true), rows = runsOf(shown, dots, kBlue, false);
  ASSERT_EQ(columns.size(), 2u);
  ASSERT_EQ(rows.size(), 4u);
  const int size = columns[0].second - columns[0].first + 1;
  for (const auto& run : columns) EXPECT_EQ(run.second - run.first + 1, size) << "a column of another width";
  for (const auto& run : rows) EXPECT_EQ(run.second - run.first + 1, size) << "dots that are not square";
  EXPECT_EQ(dots.count, size_t(8 * size * size)) << "the dots are not eight solid squares";

  // The shade, four cells beyond the dots' cell, spans the block's cell.
  const unsigned long shade = shown.at(block.left + 8 * cell + cell / 2, (block.top + block.bottom) / 2);
  const int green = int(shade >> 8 & 0xff);
  EXPECT_GT(green, 192 / 4) << std::hex << shade;
  EXPECT_LT(green, 192 * 3 / 4) << std::hex << shade;
  EXPECT_EQ(shade & 0xff00ff, 0u) << std::hex << shade;
  size_t same = 0;
  for (int y = block.top; y <= block.bottom; ++y)
    for (int x0 = block.left + 8 * cell; x0 <= block.right + 8 * cell; ++x0) same += shown.at(x0, y) == shade;
  EXPECT_EQ(same, block.count) << "the shade does not cover its cell evenly";
  EXPECT_NE(shown.at(block.left + 8 * cell - 1, (block.top + block.bottom) / 2), shade) << "the shade runs over";
}

// The legacy computing supplement's mosaics: an octant of seven eighths
// leaves only its upper left eighth out; the separated quadrants are four
// blocks apart from each other and from the cell's edges.
TEST_F(PixelsDisplay, OctantsAndSeparatedQuadrantsAreDrawnToTheirPlaceInTheCell) {
  const BesideABlock seen =
      shownBesideABlock("\\xf0\\x9c\\xb7\\xa5", "\\xf0\\x9c\\xb0\\xaf", 6,
                        [](const BesideABlock& now) { return now.blue.count > 20 && now.green.count > 20; });
  const Region &block = seen.block, &octant = seen.blue, &quadrants = seen.green;
  const int cell = seen.cell();
  EXPECT_EQ(octant.left, block.left + 4 * cell);
  EXPECT_EQ(octant.right, block.right + 4 * cell);
  EXPECT_EQ(octant.top, block.top);
  EXPECT_EQ(octant.bottom, block.bottom);
  // The eighth left out: half the cell's width and a quarter of its height.
  const int outWidth = (cell + 1) / 2, outHeight = (block.height() + 2) / 4;
  EXPECT_EQ(octant.count, block.count - size_t(outWidth * outHeight));
  EXPECT_GT(seen.shown.at(octant.left + outWidth, octant.top) & 0xff, 0u) << "the upper right eighth is missing";
  EXPECT_EQ(seen.shown.at(octant.left, octant.top) & 0xff, 0u) << "the upper left eighth is drawn";

  EXPECT_GT(quadrants.left, block.left + 8 * cell) << "no margin at the left";
  EXPECT_LT(quadrants.right, block.right + 8 * cell) << "no margin at the right";
  EXPECT_GT(quadrants.top, block.top);
  EXPECT_LT(quadrants.bottom, block.bottom);
  EXPECT_EQ(runsOf(seen.shown, quadrants, kGreen, true).size(), 2u) << "the columns are not apart";
  EXPECT_EQ(runsOf(seen.shown, quadrants, kGreen, false).size(), 2u) << "the rows are not apart";
}

// A commit graph's glyphs: an outlined node with lanes on all four sides
// reaches each edge of its cell and is hollow in the middle; a lane that
// fades out is strongest at its left end and weakest at its right.
TEST_F(PixelsDisplay, BranchNodesReachTheirCellsEdgesAndFadingLanesFade) {
  const BesideABlock seen =
      shownBesideABlock("\\xef\\x98\\x8d", "\\xef\\x97\\x92", 6,
                        [](const BesideABlock& now) { return now.blue.count > 20 && now.green.count > 0; });
  const Picture& shown = seen.shown;
  const Region& block = seen.block;
  const int cell = seen.cell();
  // Any blue in the node's cell and the cells beside it.
  Region node;
  for (int y = block.top - block.height(); y <= block.bottom + block.height(); ++y) {
    for (int x0 = block.left + 3 * cell; x0 <= block.right + 5 * cell; ++x0) {
      if ((shown.at(x0, y) & 0xff) < 40) continue;
      node.left = std::min(node.left, x0);
      node.right = std::max(node.right, x0);
      node.top = std::min(node.top, y);
      node.bottom = std::max(node.bottom, y);
    }
  }
  EXPECT_EQ(node.left, block.left + 4 * cell);
  EXPECT_EQ(node.right, block.right + 4 * cell);
  EXPECT_EQ(node.top, block.top);
  EXPECT_EQ(node.bottom, block.bottom);
  const int middleY = (block.top + block.bottom) / 2;
  // The lanes stop at the circle: its middle is left open.
  const int middleX = node.left + cell / 2;
  EXPECT_EQ(shown.at(middleX, middleY) & 0xff, 0u) << "the outlined node is filled";
  EXPECT_TRUE(shown.at(middleX, node.top) & 0xff) << "no lane up";
  EXPECT_TRUE(shown.at(middleX, node.bottom) & 0xff) << "no lane down";

  // Along the fading lane's row of strongest green.
  const int left = block.left + 8 * cell, right = block.right + 8 * cell;
  int lane = block.top;
  for (int y = block.top; y <= block.bottom; ++y)
    if ((shown.at(left, y) >> 8 & 0xff) > (shown.at(left, lane) >> 8 & 0xff)) lane = y;
  const auto green = [&](int x0) { return int(shown.at(x0, lane) >> 8 & 0xff); };
  EXPECT_GT(green(left), 150) << "the lane does not start opaque";
  EXPECT_LT(green(right), green(left) / 4) << "the lane does not fade";
  for (int x0 = left + 1; x0 <= right; ++x0) EXPECT_LE(green(x0), green(x0 - 1)) << "brighter again at " << x0;
}

// A character that no installed font has is drawn as the replacement
// character, never as an empty cell.
TEST_F(PixelsDisplay, ACharacterNoFontHasShowsAsTheReplacementCharacter) {
  // U+10FFFD, the last private-use codepoint, beside U+FFFD itself.
  const BesideABlock seen =
      shownBesideABlock("\\xf4\\x8f\\xbf\\xbd", "\\xef\\xbf\\xbd", 40,
                        [](const BesideABlock& now) { return now.blue.count > 20 && now.green.count > 20; });
  const Region &missing = seen.blue, &replacement = seen.green;
  const int cell = seen.cell();
  EXPECT_EQ(missing.left + 4 * cell, replacement.left);
  EXPECT_EQ(missing.top, replacement.top);
  EXPECT_EQ(missing.width(), replacement.width());
  EXPECT_EQ(missing.height(), replacement.height());
  EXPECT_NEAR(double(missing.count), double(replacement.count), replacement.count / 10.0);
}

// A character the font lacks comes from an installed font the text can be
// shaped with. The URW base fonts, which Ghostscript brings, are installed
// both as Type 1 and as OpenType files; a smiling face that the mono one
// covers, or that family named for all text, leaves its row drawn: the
// block, the blue text and the green letter beside it.
TEST_F(PixelsDisplay, TextFromAFontInstalledAlsoAsType1IsDrawnWithItsRow) {
  struct Case {
    const char* name;
    std::vector<std::string> settings;
  };
  const Case cases[] = {{"a face the font lacks", {}}, {"the family named", {"--font-family=Nimbus Mono PS"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : {"shown", "show.sh"}) fs::remove(home / file);
    fs::remove(defaultsFile(home));
    const BesideABlock seen = shownBesideABlock(
        "\\xe2\\x98\\xbaa", "a", 40,
        [](const BesideABlock& now) { return now.blue.count > 20 && now.green.count > 20; }, c.settings);
    EXPECT_GT(seen.blue.count, 20u) << "the row is not drawn";
    EXPECT_GE(seen.blue.left, seen.block.left + 4 * seen.cell());
  }
}

// A character the first family lacks is looked for in the families listed
// after it before anywhere else, and one listed there draws it as its own
// glyph whatever the character's usual presentation: with an emoji font
// second, a smiling face that is text by default is drawn in the font's
// colours in every style, where without it an installed text font draws it
// in the text's colour. The letters of the first family stay as they were.
TEST_F(PixelsDisplay, TheFamiliesListedAfterTheFirstDrawWhatTheFirstLacks) {
  // Pixels around the cell `cells` right of the block: how many are of
  // neither black nor the text's blue, and those of `channel` alone, from
  // the top left of all of them.
  struct Seen {
    size_t coloured = 0;
    std::set<std::pair<int, int>> shape;
  };
  const auto around = [](const BesideABlock& seen, int cells, unsigned long channel) {
    const Region& block = seen.block;
    const int cell = seen.cell(), rows = block.height();
    Seen found;
    std::vector<std::pair<int, int>> inked;
    int left = 1 << 30, top = 1 << 30;
    for (int y = block.top - rows / 2; y <= block.bottom + rows / 2; ++y) {
      for (int x0 = block.left + (cells - 1) * cell; x0 < block.left + (cells + 2) * cell; ++x0) {
        const unsigned long pixel = seen.shown.at(x0, y);
        if ((pixel >> 16 & 0xff) > 100 && (pixel >> 8 & 0xff) > 100) ++found.coloured;
        if ((pixel & 0xffffff & ~channel) != 0 || (pixel & channel) == 0) continue;
        inked.emplace_back(x0, y);
        left = std::min(left, x0), top = std::min(top, y);
      }
    }
    for (const auto& [x0, y] : inked) found.shape.emplace(x0 - left, y - top);
    return found;
  };
  for (const std::string style : {"", "\\e[1m", "\\e[3m"}) {
    SCOPED_TRACE(style.empty() ? "regular" : style);
    Seen face[2], letter[2];
    for (const bool listed : {false, true}) {
      for (const char* file : {"shown", "show.sh"}) fs::remove(home / file);
      fs::remove(defaultsFile(home));
      std::vector<std::string> families = {"--font-family=JetBrains Mono"};
      if (listed) families.push_back("--font-family=Noto Color Emoji");
      // U+263A in blue, then an "a" in green.
      const BesideABlock seen = shownBesideABlock(
          style + "\\xe2\\x98\\xba", style + "a", 40,
          [&](const BesideABlock& now) {
            return now.green.count > 20 && (listed ? around(now, 4, 0xff).coloured > 20 : now.blue.count > 20);
          },
          families);
      face[listed] = around(seen, 4, 0xff);
      letter[listed] = around(seen, 8, 0xff00);
    }
    EXPECT_EQ(face[false].coloured, 0u) << "the text font's face is not in the text's colour";
    EXPECT_GT(face[false].shape.size(), 20u) << "no face drawn without the emoji font";
    EXPECT_GT(face[true].coloured, 20u) << "the emoji font listed second does not draw the face";
    EXPECT_GT(letter[false].shape.size(), 20u);
    EXPECT_EQ(letter[true].shape, letter[false].shape) << "the first family's letter changed";
  }
}

// Screens full of ideographs, each drawn once, hold more glyphs than the
// first glyph atlas has room for: every one of them is still drawn, on the
// first screen and on the next, which brings as many again.
TEST_F(PixelsDisplay, ScreensOfDistinctIdeographsAreDrawnWholeThoughTheyOverfillTheGlyphAtlas) {
  char32_t next = 0x4e00;
  expectScreensOfWideCharactersDrawnWhole([&] { return next++; });
}

// The same for emoji, whose colours take an atlas of their own.
TEST_F(PixelsDisplay, ScreensOfDistinctEmojiAreDrawnWholeThoughTheyOverfillTheColourAtlas) {
  // Ranges of emoji shown as emoji by default, so each is two cells wide;
  // without the hair colours, drawn nearly black.
  const std::vector<std::pair<char32_t, char32_t>> ranges = {
      {0x1f600, 0x1f64f}, {0x1f90c, 0x1f93a}, {0x1f93c, 0x1f945}, {0x1f947, 0x1f9af}, {0x1f9b4, 0x1f9ff}};
  size_t range = 0;
  char32_t next = ranges[0].first;
  expectScreensOfWideCharactersDrawnWhole([&] {
    if (next > ranges[range].second) next = ranges[range = (range + 1) % ranges.size()].first;
    return next++;
  });
}

// A combining accent is drawn over the letter it follows, in that letter's
// cell, and takes no cell of its own.
TEST_F(PixelsDisplay, ACombiningAccentIsDrawnOverItsLetterInTheSameCell) {
  // The accented letter, then a plain one in the text colour after it.
  const BesideABlock seen = shownBesideABlock("e", "e\\xcc\\x81\\e[39me", 40, [](const BesideABlock& now) {
    return now.blue.count > 20 && now.green.count > now.blue.count;
  });
  const Picture& shown = seen.shown;
  const Region &block = seen.block, &plain = seen.blue, &accented = seen.green;
  const int cell = seen.cell();
  EXPECT_EQ(accented.bottom, plain.bottom);
  EXPECT_LT(accented.top, plain.top - 2) << "no accent above the letter";
  EXPECT_GE(accented.left, block.left + 8 * cell);
  EXPECT_LE(accented.right, block.right + 8 * cell) << "the accent leaves the letter's cell";
  // The plain letter after it stands in the very next cell.
  size_t inked = 0;
  for (int y = block.top; y <= block.bottom; ++y)
    for (int x0 = block.left + 9 * cell; x0 <= block.right + 9 * cell; ++x0) inked += shown.at(x0, y) != 0;
  EXPECT_GT(inked, 20u) << "the accent took a cell of its own";
}

// Bold text is drawn with the bold face, heavier than the regular one,
// unless the bold style is turned off: then it is drawn as regular text.
TEST_F(PixelsDisplay, BoldTextTakesTheRegularFaceWhenTheBoldStyleIsOff) {
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off ? "bold off" : "bold on");
    fs::remove(defaultsFile(home));
    fs::remove(home / "shown");
    std::vector<std::string> settings = {"--background=#000000", "--font-size=20"};
    if (off) settings.push_back("--font-style-bold=false");
    importSettings(settings);
    App app(home);
    const ::Window window = showing(app, 0x000000);
    ASSERT_NE(window, 0u);
    run("printf '\\e[?25l\\e[2J\\e[3;3H\\e[38;2;255;0;0mHHHHHHHH\\e[5;3H\\e[1;38;2;0;0;255mHHHHHHHH\\e[m'");
    size_t regular = 0, bold = 0;
    shownWhen(window, [&](const Picture& now) {
      regular = now.near(kRed, 60).count;
      bold = now.near(kBlue, 60).count;
      return regular > 100 && bold > 100;
    });
    if (off) {
      EXPECT_NEAR(double(bold), double(regular), regular * 0.05) << "bold " << bold << ", regular " << regular;
    } else {
      EXPECT_GT(bold, regular * 6 / 5) << "bold " << bold << ", regular " << regular;
    }
  }
}

// A family with a regular face alone draws bold text thicker and italic
// text slanted, made from the regular face.
TEST_F(PixelsDisplay, AFamilyWithOnlyARegularFaceDrawsMadeUpBoldAndItalic) {
  static constexpr unsigned long kBackground = 0x102030;
  importSettings({"--background=#102030", "--foreground=#ffffff", "--font-size=20",
                  "--font-family=DejaVu Math TeX Gyre"});
  App app(home);
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  run("printf '\\e[?25l\\e[2J\\e[3;3HHamburgefonstiv\\e[5;3H\\e[1mHamburgefonstiv\\e[7;3H\\e[22;3mHamburgefonstiv'");
  std::vector<InkBand> bands;
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && (bands = inkBands(picture(window), kBackground)).size() == 3; }))
      << bands.size() << " lines of ink";
  const InkBand &regular = bands[0], &bold = bands[1], &italic = bands[2];
  EXPECT_GT(bold.count(), regular.count() * 6 / 5) << "bold " << bold.count() << ", regular " << regular.count();
  // Slanted, the letters' tops lean right of their feet.
  const auto lean = [](const InkBand& band, bool top) {
    const int width = band.right - band.left + 1, height = band.bottom - band.top + 1;
    double sum = 0, n = 0;
    for (int y = top ? 0 : height * 3 / 4; y < (top ? height / 4 : height); ++y)
      for (int x0 = 0; x0 < width; ++x0)
        if (band.ink[size_t(y) * width + x0]) sum += x0, ++n;
    return n == 0 ? 0.0 : sum / n;
  };
  EXPECT_GT(lean(italic, true) - lean(italic, false), lean(regular, true) - lean(regular, false) + 1)
      << "the italic letters do not lean";
}

// An emoji is drawn in its own colours, not in the text's: the yellow of
// a smiling face on a terminal whose text is white on black.
TEST_F(PixelsDisplay, AnEmojiIsDrawnInItsOwnColours) {
  importSettings({"--background=#000000", "--foreground=#ffffff", "--font-size=20"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  run("printf '\\e[?25l\\e[2J\\e[3;3H\\360\\237\\230\\200'");
  shownWhen(window, [](const Picture& now) {
    size_t yellow = 0;
    for (unsigned long p : now.pixels) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      yellow += r > 200 && g > 140 && b < 90;
    }
    return yellow > 50;
  });
}

// A variation selector picks the glyph: a hot beverage and a high voltage
// sign followed by the text selector are drawn in the text's colour, as a
// heart is without one; without it they, and the heart followed by the
// emoji selector, are drawn in their own colours.
TEST_F(PixelsDisplay, AVariationSelectorChoosesTheTextOrTheEmojiGlyph) {
  importSettings({"--background=#000000", "--foreground=#00c000", "--font-size=20"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  // A bar in the first column starts the text row.
  run("printf '\\e[?25l\\e[2J\\e[3;1H|\\e[3;3H\\u2615\\ufe0e \\u26a1\\ufe0e \\u2764\\e[5;3H\\u2615 \\u26a1 "
      "\\u2764\\ufe0f'");
  // The text's colour is green at any coverage; red or blue is an emoji's.
  const auto text = [](unsigned long p) {
    return ((p >> 8) & 0xff) > 60 && ((p >> 16) & 0xff) < 60 && (p & 0xff) < 60;
  };
  const auto own = [](unsigned long p) { return ((p >> 16) & 0xff) > 60 || (p & 0xff) > 60; };
  const auto red = [](unsigned long p) {
    return ((p >> 16) & 0xff) > 180 && ((p >> 8) & 0xff) < 100 && (p & 0xff) < 100;
  };
  Region row;
  size_t textOwn = 0, emojiOwn = 0, heart = 0;
  shownWhen(window, [&](const Picture& now) {
    // The first line of pixels in the text's colour: the text row once the
    // shell's line is cleared away.
    row = {};
    for (int y = 0; y < now.height && (row.count == 0 || row.bottom == y - 1); ++y) {
      for (int x0 = 0; x0 < now.width; ++x0) {
        if (!text(now.at(x0, y))) continue;
        row.left = std::min(row.left, x0);
        row.top = std::min(row.top, y);
        row.bottom = y;
        ++row.count;
      }
    }
    if (row.count < 30) return false;
    // The text row and the emoji row below it, from the first glyph's
    // column to beyond the heart's.
    textOwn = emojiOwn = heart = 0;
    const int right = std::min(now.width - 1, row.left + 10 * row.height());
    for (int y = row.top; y <= std::min(now.height - 1, row.bottom + 3 * row.height()); ++y) {
      for (int x0 = std::max(0, row.left - 4); x0 <= right; ++x0) {
        if (!own(now.at(x0, y))) continue;
        if (y <= row.bottom) {
          ++textOwn;
        } else {
          ++emojiOwn;
          heart += red(now.at(x0, y));
        }
      }
    }
    return emojiOwn > 100;
  });
  EXPECT_EQ(textOwn, 0u) << "a glyph of the text row is drawn in colours of its own";
  EXPECT_GT(heart, 50u) << "the heart followed by the emoji selector is not red";
}

// Box-drawing lines meet their neighbours: ten light horizontals make one
// unbroken bar, four light verticals one unbroken column, also in cells of
// odd sizes and in rows the line spacing made taller or shorter.
TEST_F(PixelsDisplay, BoxDrawingLinesJoinAcrossTheirCells) {
  const std::vector<std::string> cases[] = {
      {},
      {"--font-size=17", "--adjust-cell-height=37%"},
      {"--font-size=11", "--adjust-cell-height=-15%"},
      {"--font-size=23", "--adjust-cell-height=3"},
  };
  for (std::vector<std::string> settings : cases) {
    SCOPED_TRACE(settings.empty() ? "as set up" : settings[0] + " " + settings[1]);
    for (const char* file : {"shown", "show.sh"}) fs::remove(home / file);
    fs::remove(defaultsFile(home));
    settings.insert(settings.end(), {"--background=#000000", "--cursor-style-blink=false"});
    importSettings(settings);
    App app(home);
    const ::Window window = showing(app, 0x000000);
    ASSERT_NE(window, 0u);
    std::string horizontal, vertical;
    for (int i = 0; i < 10; ++i) horizontal += "\\342\\224\\200";
    for (int row = 5; row < 9; ++row) vertical += "\\e[" + std::to_string(row) + ";3H\\342\\224\\202";
    run("printf '\\e[?25l\\e[2J\\e[3;3H\\e[38;2;255;0;0m" + horizontal + "\\e[38;2;0;0;255m" + vertical +
        "\\e[m'");
    Region bar, column;
    shownWhen(window, [&](const Picture& now) {
      bar = now.near(kRed, 6);
      column = now.near(kBlue, 6);
      return bar.count > 20 && column.count > 20;
    });
    EXPECT_EQ(bar.count, size_t(bar.width()) * bar.height()) << "the bar has gaps";
    EXPECT_GT(bar.width(), 20 * bar.height()) << "the bar is not ten cells long";
    EXPECT_EQ(column.count, size_t(column.width()) * column.height()) << "the column has gaps";
    EXPECT_GT(column.height(), 10 * column.width()) << "the column is not four rows high";
  }
}

// A box with rounded corners (╭──╮ over │  │ over ╰──╯) is one closed
// outline: each arc meets the lines of the cells beside it and below it,
// so the inside is cut off from the outside, and the corners are round.
TEST_F(PixelsDisplay, RoundedCornersCloseABoxWithTheLinesBesideThem) {
  importSettings({"--background=#000000", "--cursor-style-blink=false", "--font-size=18"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  const std::string line = "\\342\\224\\200\\342\\224\\200", side = "\\342\\224\\202";
  run("printf '\\e[?25l\\e[2J\\e[38;2;255;0;0m\\e[3;3H\\342\\225\\255" + line + "\\342\\225\\256\\e[4;3H" + side +
      "\\e[4;6H" + side + "\\e[5;3H\\342\\225\\260" + line + "\\342\\225\\257\\e[m'");
  Region box;
  const Picture shown = shownWhen(window, [&](const Picture& now) {
    box = now.near(kRed, 200);
    return box.count > 0 && box.height() > box.width();
  });
  // Any red at all, anti-aliased edges included, stops the flood.
  const auto ink = [&](int x0, int y) { return (shown.at(x0, y) >> 16 & 0xff) > 40; };
  std::vector<bool> seen(size_t(shown.width) * shown.height, false);
  std::vector<std::pair<int, int>> todo = {{(box.left + box.right) / 2, (box.top + box.bottom) / 2}};
  ASSERT_FALSE(ink(todo[0].first, todo[0].second)) << "the box's middle is drawn over";
  bool escaped = false;
  while (!todo.empty() && !escaped) {
    const auto [x0, y] = todo.back();
    todo.pop_back();
    if (x0 < box.left || x0 > box.right || y < box.top || y > box.bottom) {
      escaped = true;
      break;
    }
    std::vector<bool>::reference mark = seen[size_t(y) * shown.width + x0];
    if (mark || ink(x0, y)) continue;
    mark = true;
    todo.insert(todo.end(), {{x0 + 1, y}, {x0 - 1, y}, {x0, y + 1}, {x0, y - 1}});
  }
  EXPECT_FALSE(escaped) << "the outline has a gap";
  for (const auto& [x0, y] : std::initializer_list<std::pair<int, int>>{
           {box.left, box.top}, {box.right, box.top}, {box.left, box.bottom}, {box.right, box.bottom}})
    EXPECT_FALSE(ink(x0, y)) << "the corner at " << x0 << "," << y << " is square";
}

// A status line's separators: the solid arrow fills the cell's height and
// comes to a point at its right edge, at the middle row; the half disc
// that points left is the right one mirrored, round at its left side.
TEST_F(PixelsDisplay, PowerlineArrowsAndHalfDiscsTakeTheirShapeInTheCell) {
  importSettings({"--background=#000000", "--cursor-style-blink=false", "--font-size=28"});
  App app(home);
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  runBesideABlock("\\xee\\x82\\xb0", "\\xee\\x82\\xb6");
  Region block, arrow, disc;
  const Picture shown = shownWhen(window, [&](const Picture& now) {
    block = now.near(kRed, 6);
    arrow = now.near(kBlue, 90);
    disc = now.near(kGreen, 90);
    return block.count > 20 && arrow.count > 0 && disc.count > 0;
  });
  for (const Region* shape : {&arrow, &disc}) {
    EXPECT_EQ(shape->top, block.top);
    EXPECT_EQ(shape->bottom, block.bottom);
    EXPECT_GT(shape->count, block.count / 3) << "less than a shape filling its cell";
    EXPECT_LT(shape->count, block.count * 9 / 10) << "more than a shape";
  }
  EXPECT_NEAR(arrow.width(), block.width(), 1);
  // Each row's span of the colour, left and right.
  const auto span = [&](unsigned long colour, int y, const Region& in) {
    std::pair<int, int> out{1 << 30, -1};
    for (int x = in.left; x <= in.right; ++x) {
      if (XServer::distance(shown.at(x, y), colour) > 90) continue;
      out.first = std::min(out.first, x);
      out.second = std::max(out.second, x);
    }
    return out;
  };
  const int middle = (block.top + block.bottom) / 2;
  EXPECT_EQ(span(kBlue, middle, arrow).first, arrow.left);
  EXPECT_GE(span(kBlue, middle, arrow).second, arrow.right - 1) << "the arrow's point is not at the middle row";
  EXPECT_LT(span(kBlue, block.top + 1, arrow).second, arrow.left + arrow.width() / 3)
      << "the arrow's top is not narrow";
  EXPECT_EQ(span(kBlue, block.top + 1, arrow).first, arrow.left);
  // Mirrored: flat at the right, round at the left.
  EXPECT_EQ(span(kGreen, middle, disc).second, disc.right);
  EXPECT_EQ(span(kGreen, block.top + 1, disc).second, disc.right);
  EXPECT_GT(span(kGreen, block.top + 1, disc).first, span(kGreen, middle, disc).first) << "the disc is not round";
}

// The background image's settings changed while the application runs, by
// a program in the terminal importing them: a smaller fit, repeat, and a
// file that cannot be shown, which leaves no image where one was.
TEST_F(PixelsDisplay, TheBackgroundImageFollowsItsSettingsChangedWhileRunning) {
  static constexpr unsigned long kBackground = 0x102030;
  std::ofstream(home / "red.png") << png(8, 8, [](uint32_t, uint32_t) { return kRed; });
  importSettings({"--background=#102030", "--background-image=" + (home / "red.png").string(),
                  "--background-image-fit=stretch"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = showing(app, kRed);
  ASSERT_NE(window, 0u);
  const auto import = [&](const std::string& line) {
    fs::remove(home / "imported.txt");
    x.focus(window);
    x.type("$Q settingsImport 'text=" + line + "' >$HOME/imported.txt\n");
    ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
    ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
        << line << ": " << readFile(home / "imported.txt");
  };
  const auto redCount = [&] { return picture(window).near(kRed, 12).count; };
  const size_t filled = redCount();

  // At its own size the image is 8 by 8 pixels in the middle of the pane.
  ASSERT_NO_FATAL_FAILURE(import("background-image-fit = none"));
  EXPECT_TRUE(waitFor([&] {
    const size_t red = redCount();
    return red > 0 && red <= 100;
  })) << redCount() << " red pixels";
  ASSERT_NO_FATAL_FAILURE(import("background-image-repeat = true"));
  EXPECT_TRUE(waitFor([&] { return redCount() > filled * 9 / 10; })) << redCount() << " red pixels";

  ASSERT_NO_FATAL_FAILURE(import("background-image = " + (home / "missing.png").string()));
  EXPECT_TRUE(waitFor([&] {
    const Picture now = picture(window);
    return now.near(kRed, 12).count == 0 && now.near(kBackground, 12).count > now.pixels.size() / 3;
  })) << "the image shown before stayed: "
      << redCount() << " red pixels";
}

// At its own size and placed top-left, a half-opaque image shows in the
// pane's top-left corner, its colour halfway to the background's in
// linear light.
TEST_F(PixelsDisplay, TheBackgroundImagesPositionAndOpacityShowInItsPixels) {
  static constexpr unsigned long kBackground = 0x102030, kHalfRed = 0xbc1421;
  std::ofstream(home / "red.png") << png(8, 8, [](uint32_t, uint32_t) { return kRed; });
  importSettings({"--background=#102030", "--background-image=" + (home / "red.png").string(),
                  "--background-image-fit=none", "--background-image-position=top-left",
                  "--background-image-opacity=0.5"});
  App app(home);
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  // Nothing drawn over the corner; the pane's rounding takes a little of
  // it.
  run("printf '\\e[?25l\\e[2J\\e[9;9H'");
  Picture shown;
  ASSERT_TRUE(waitFor([&] { return (shown = picture(window)).near(kHalfRed, 24).count >= 24; }))
      << "no half-opaque image";
  EXPECT_EQ(shown.near(kRed, 40).count, 0u) << "the image is drawn opaque";
  const Region image = shown.near(kHalfRed, 24), pane = shown.near(kBackground, 12);
  EXPECT_LE(image.width(), 12);
  EXPECT_LE(image.left - pane.left, 12) << "not at the pane's left";
  EXPECT_LE(image.top - pane.top, 12) << "not at the pane's top";
}

// A line whose background runs to the window's edges lends its colour to
// the padding around it while the padding colour says so; set back to the
// background while the application runs, the padding shows the terminal's
// background again and the line keeps to its own cells.
TEST_F(PixelsDisplay, ThePaddingStopsTakingTheEdgeLinesColourWhenSetBackToTheBackground) {
  importSettings({"--background=#000000", "--cursor-style-blink=false", "--window-padding-x=30",
                  "--window-padding-y=30", "--window-padding-color=extend-always"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = showing(app, 0x000000);
  ASSERT_NE(window, 0u);
  x.type("clear; printf '\\e[H\\e[48;2;255;0;0m\\e[K\\e[m\\e[4;1H'\n");
  Region extended;
  shownWhen(window, [&](const Picture& now) { return (extended = now.near(kRed, 6)).count > 0; });

  fs::remove(home / "imported.txt");
  x.type("$Q settingsImport 'text=window-padding-color = background' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  Region line;
  EXPECT_TRUE(waitFor([&] {
    line = picture(window).near(kRed, 6);
    return line.count > 0 && line.top >= extended.top + 25 && line.left >= extended.left + 25 &&
           line.right <= extended.right - 25;
  })) << "the red reached from " << extended.left << "," << extended.top << " to " << extended.right << " with the "
      << "padding extended, and from " << line.left << "," << line.top << " to " << line.right << " after";
  EXPECT_EQ(line.count, size_t(line.width()) * line.height()) << "the line is not one solid band";
}

// A damaged picture as the background image leaves the terminal without
// one: the shell still opens and runs what is typed.
TEST_F(PixelsDisplay, ADamagedBackgroundImageLeavesTheTerminalOpenWithoutIt) {
  static constexpr unsigned long kBackground = 0x102030;
  const std::string whole = png(8, 8, [](uint32_t, uint32_t) { return kRed; });
  std::ofstream(home / "cut.png") << whole.substr(0, whole.size() / 2);
  importSettings({"--background=#102030", "--background-image=" + (home / "cut.png").string(),
                  "--background-image-fit=stretch"});
  App app(home);
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(run("printf 'shell ran'"));
  EXPECT_EQ(picture(window).near(kRed, 12).count, 0u);
}

// Where GDK draws with EGL, the renderer's textures are GDK's too and frames
// are handed over as they are; elsewhere they are read back into memory.
TEST_F(PixelsDisplay, FramesReachTheWindowAsTexturesWhereGdkDrawsWithEgl) {
  struct Case {
    std::string debug, renderer, frames;
  };
  for (const Case& each :
       {Case{"gl-egl", "gl", "frames=textures"}, Case{"gl-disable", "cairo", "frames=read back"}}) {
    SCOPED_TRACE(each.debug);
    importSettings({"--background=#102030", "--foreground=#ffffff"});
    fs::remove(home / "shown");
    App app(home, AppOptions{.output = home / "output.txt",
                             .environment = {{"GDK_DEBUG", each.debug},
                                             {"GSK_RENDERER", each.renderer},
                                             {"PLINKET_LOG", "stderr"}}});
    const ::Window window = showing(app, 0x102030);
    ASSERT_NE(window, 0u);
    run("printf '\\e[?25l\\e[2J\\e[3;3H" + std::string(kBlock) + std::string(kBlock) + "'");
    shownWhen(window, [](const Picture& now) { return now.solid(0xffffff); });
    const std::string output = readFile(home / "output.txt");
    EXPECT_NE(output.find(each.frames), std::string::npos) << output;
    fs::remove(home / "output.txt");
  }
}

// A channel through an inverting shader: the frame's colours are sRGB, and
// the shader reads and writes them as linear values.
unsigned long invertedLinear(unsigned long rgb) {
  unsigned long out = 0;
  for (int shift : {0, 8, 16}) {
    const double encoded = double((rgb >> shift) & 0xff) / 255;
    const double linear = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
    const double inverse = 1 - linear;
    const double back = inverse <= 0.0031308 ? inverse * 12.92 : 1.055 * std::pow(inverse, 1 / 2.4) - 0.055;
    out |= (unsigned long)std::lround(back * 255) << shift;
  }
  return out;
}

// The frame with a custom shader, against the same frame without one.
class CustomShaderDisplay : public PixelsDisplay {
 protected:
  static constexpr unsigned long kBackground = 0xd0a060;
  ::Window shownWith(App& app, unsigned long expected) {
    const ::Window window = showing(app, expected);
    if (window != 0) run("printf '\\e[?25l\\e[2J'");
    return window;
  }
  AppOptions withShader(const std::string& shader, std::vector<std::string> settings = {}) {
    std::ofstream(home / "shader.glsl") << shader;
    settings.push_back("--background=#d0a060");
    settings.push_back("--custom-shader=" + (home / "shader.glsl").string());
    importSettings(settings);
    return AppOptions{.output = home / "output.txt", .environment = {{"PLINKET_LOG", "stderr"}}};
  }
  // Imports the settings `text` through the companion from the terminal's
  // shell, which then runs `after` and waits; the window has the keyboard
  // again once the import took.
  void importWhileRunning(App& app, ::Window window, const std::string& text, const std::string& after = "") {
    std::ofstream(home / "import.sh") << "\"$Q\" settingsImport 'text=" << text << "' >\"$HOME/imported.txt\"\n"
                                      << after << "exec sleep 600\n";
    x.type("bash $HOME/import.sh\n");
    ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
    ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
        << readFile(home / "imported.txt");
    x.focus(window);
  }
};

TEST_F(CustomShaderDisplay, AnInvertingShaderInvertsTheFrame) {
  App app(home, withShader("void mainImage(out vec4 colour, in vec2 at) {\n"
                           "  vec4 c = texture(iChannel0, at / iResolution.xy);\n"
                           "  colour = vec4(1.0 - c.rgb, 1.0);\n"
                           "}\n"));
  const ::Window window = shownWith(app, invertedLinear(kBackground));
  ASSERT_NE(window, 0u) << readFile(home / "output.txt");
  const Picture shown = shownWhen(window, [](const Picture& now) {
    return now.near(invertedLinear(kBackground), 12).count > now.pixels.size() / 2;
  });
  EXPECT_EQ(shown.near(kBackground, 12).count, 0u) << "some of the frame is not inverted";
}

TEST_F(CustomShaderDisplay, AShaderThatFailsToCompileIsLeftOutWithItsMessage) {
  App app(home, withShader("void mainImage(out vec4 colour, in vec2 at) { colour = nonsense; }\n"));
  const ::Window window = shownWith(app, kBackground);
  ASSERT_NE(window, 0u) << "the frame is not drawn as without the shader: " << readFile(home / "output.txt");
  const std::string output = readFile(home / "output.txt");
  EXPECT_NE(
      output.find("warning(shadertoy): spirv error path=" + (home / "shader.glsl").string() + " info=ERROR:"),
      std::string::npos)
      << output;
  EXPECT_NE(output.find("warning(generic_renderer): error loading custom shaders err=error.GlslangFailed"),
            std::string::npos)
      << output;
}

// A shader that does not compile, set while running in place of one that
// inverts the frame, leaves the frame as the terminal draws it, and says
// why.
TEST_F(CustomShaderDisplay, AShaderThatFailsToCompileSetWhileRunningLeavesTheFrameAsDrawn) {
  AppOptions options = withShader("void mainImage(out vec4 colour, in vec2 at) {\n"
                                  "  vec4 c = texture(iChannel0, at / iResolution.xy);\n"
                                  "  colour = vec4(1.0 - c.rgb, 1.0);\n"
                                  "}\n");
  options.environment["Q"] = ORVANE_QUERY_CLIENT;
  App app(home, options);
  const ::Window window = showing(app, invertedLinear(kBackground));
  ASSERT_NE(window, 0u) << readFile(home / "output.txt");
  const fs::path broken = home / "broken.glsl";
  std::ofstream(broken) << "void mainImage(out vec4 colour, in vec2 at) { colour = nonsense; }\n";
  ASSERT_NO_FATAL_FAILURE(
      importWhileRunning(app, window, "custom-shader = " + broken.string(), "printf '\\e[?25l\\e[2J'\n"));
  const Picture shown = shownWhen(
      window, [&](const Picture& now) { return now.near(kBackground, 12).count > now.pixels.size() / 2; });
  EXPECT_EQ(shown.near(invertedLinear(kBackground), 12).count, 0u) << "the first shader still inverts";
  EXPECT_TRUE(waitFor([&] {
    return readFile(home / "output.txt").find("warning(shadertoy): spirv error path=" + broken.string()) !=
           std::string::npos;
  })) << readFile(home / "output.txt");
}

// A shader file edited while the application runs is read again at the
// reload chord, though the settings name the same file.
TEST_F(CustomShaderDisplay, AShaderEditedInPlaceIsReadAgainAtTheReloadChord) {
  App app(home, withShader("void mainImage(out vec4 colour, in vec2 at) {\n"
                           "  vec4 c = texture(iChannel0, at / iResolution.xy);\n"
                           "  colour = vec4(1.0 - c.rgb, 1.0);\n"
                           "}\n"));
  const ::Window window = shownWith(app, invertedLinear(kBackground));
  ASSERT_NE(window, 0u) << readFile(home / "output.txt");
  std::ofstream(home / "shader.glsl") << "void mainImage(out vec4 colour, in vec2 at) {\n"
                                         "  colour = vec4(texture(iChannel0, at / iResolution.xy).bgr, 1.0);\n"
                                         "}\n";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_comma);
  const unsigned long swapped = (kBackground & 0xff) << 16 | (kBackground & 0xff00) | kBackground >> 16;
  // Until the whole frame is drawn anew: a picture taken while it is
  // copied in shows some of the old one.
  shownWhen(window, [&](const Picture& now) {
    return now.near(swapped, 12).count > now.pixels.size() / 2 &&
           now.near(invertedLinear(kBackground), 12).count == 0;
  });
}

// Two shaders set while the application runs take effect in the order
// given: the first reads the terminal's frame and the second the first's
// output. Here the first turns red full on, the second swaps red and blue.
TEST_F(CustomShaderDisplay, TwoShadersSetWhileRunningApplyOneAfterTheOther) {
  importSettings({"--background=#d0a060"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "red.glsl") << "void mainImage(out vec4 colour, in vec2 at) {\n"
                                      "  vec4 c = texture(iChannel0, at / iResolution.xy);\n"
                                      "  colour = vec4(1.0, c.g, c.b, 1.0);\n"
                                      "}\n";
  std::ofstream(home / "swap.glsl") << "void mainImage(out vec4 colour, in vec2 at) {\n"
                                       "  colour = vec4(texture(iChannel0, at / iResolution.xy).bgr, 1.0);\n"
                                       "}\n";
  ASSERT_NO_FATAL_FAILURE(importWhileRunning(app, window,
                                             "custom-shader = " + (home / "red.glsl").string() +
                                                 "\ncustom-shader = " + (home / "swap.glsl").string()));
  // Red full on, then swapped into blue; the other order would leave red.
  const unsigned long expected = (kBackground & 0xff) << 16 | (kBackground & 0xff00) | 0xff;
  const Picture shown = shownWhen(
      window, [&](const Picture& now) { return now.near(expected, 12).count > now.pixels.size() / 2; });
  EXPECT_EQ(shown.near(kBackground, 12).count, 0u) << "some of the frame is left as it was";
}

// A shader's time runs on its own while the window has the keyboard, and
// with the animation set to always also while another program has it; the
// shader is told which of the two it is.
TEST_F(CustomShaderDisplay, AShadersTimeRunsWhileTheWindowHasTheKeyboardOrAlways) {
  for (const bool always : {false, true}) {
    SCOPED_TRACE(always ? "always" : "while focused");
    fs::remove(defaultsFile(home));
    std::vector<std::string> settings;
    if (always) settings.push_back("--custom-shader-animation=always");
    // Red runs with the time, blue tells the focus.
    App app(home, withShader("void mainImage(out vec4 colour, in vec2 at) {\n"
                             "  colour = vec4(fract(iTime * 0.5), 0.0, float(iFocus), 1.0);\n"
                             "}\n",
                             settings));
    std::optional<::Window> window;
    ASSERT_TRUE(waitFor([&] { return (window = x.windowOf(app.pid())).has_value(); }))
        << "no window appeared";
    x.focus(*window);
    // The middle of the window, inside the terminal.
    const auto middle = [&] {
      const XServer::Size size = x.sizeOf(*window);
      const std::vector<unsigned long> pixel = x.pixels(*window, size.width / 2, size.height / 2, 1, 1);
      return pixel.empty() ? 0ul : pixel[0];
    };
    const auto runs = [&](unsigned long focus) {
      unsigned long first = 0;
      EXPECT_TRUE(waitFor([&] {
        first = middle();
        return (first & 0xff) == focus && ((first >> 8) & 0xff) == 0;
      })) << "the shader does not draw the focus "
          << focus << ": " << std::hex << first;
      EXPECT_TRUE(waitFor([&] { return XServer::distance(middle(), first) > 20; }))
          << "the time stands still";
    };
    runs(0xff);
    if (!always) continue;
    const ::Window other =
        XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 20, 20, 0, 0, 0);
    XSelectInput(x.display, other, StructureNotifyMask);
    XMapWindow(x.display, other);
    XEvent mapped{};
    ASSERT_TRUE(
        waitFor([&] { return XCheckTypedWindowEvent(x.display, other, MapNotify, &mapped) == True; }));
    x.focus(other);
    runs(0);
    XDestroyWindow(x.display, other);
  }
}

// A pane closed while its shader animates takes its frames with it: the
// pane left beside it takes the keyboard and goes on animating.
TEST_F(CustomShaderDisplay, APaneClosedWhileItsShaderAnimatesLeavesTheOtherAnimating) {
  // Red runs with the time, blue tells the focus.
  App app(home, withShader("void mainImage(out vec4 colour, in vec2 at) {\n"
                           "  colour = vec4(fract(iTime * 0.5), 0.0, float(iFocus), 1.0);\n"
                           "}\n",
                           {"--custom-shader-animation=always"}));
  std::optional<::Window> window;
  ASSERT_TRUE(waitFor([&] { return (window = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
  x.focus(*window);
  // At a height of the window, in eighths, in its middle column.
  const auto pixel = [&](int eighths) {
    const XServer::Size size = x.sizeOf(*window);
    const std::vector<unsigned long> one = x.pixels(*window, size.width / 2, size.height * eighths / 8, 1, 1);
    return one.empty() ? 0ul : one[0];
  };
  ASSERT_TRUE(waitFor([&] { return (pixel(4) & 0xff) == 0xff; })) << "the shader does not draw";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  // The new pane below has the keyboard, the first one above not (and is
  // veiled as an unfocused pane is).
  ASSERT_TRUE(waitFor([&] { return (pixel(6) & 0xff) == 0xff && (pixel(2) & 0xff) < 0x80; }))
      << "no split: " << std::hex << pixel(2) << " " << pixel(6);
  // A shell that ends at once would leave its pane open with the reason.
  ASSERT_TRUE(shellsPastQuickExit(app.pid()));
  x.type("exit\n");
  ASSERT_TRUE(waitFor([&] { return (pixel(6) & 0xff) == 0xff && (pixel(2) & 0xff) == 0xff; }))
      << "the first pane does not take the keyboard back: " << std::hex << pixel(2) << " " << pixel(6) << " "
      << alive(app.pid());
  ASSERT_TRUE(alive(app.pid()));
  const unsigned long first = pixel(4);
  EXPECT_TRUE(waitFor([&] { return XServer::distance(pixel(4), first) > 20; }))
      << "the time stands still: " << std::hex << first;
}

// The times the renderer threads of a process have woken, from their
// voluntary context switches; none when the process has no such thread.
std::optional<long> rendererWakes(pid_t pid) {
  std::optional<long> sum;
  std::error_code error;
  for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error)) {
    if (readFile(task.path() / "comm") != "renderer\n") continue;
    const std::string status = readFile(task.path() / "status");
    const size_t at = status.find("\nvoluntary_ctxt_switches:");
    if (at == std::string::npos) continue;
    sum = sum.value_or(0) + std::stol(status.substr(at + 25));
  }
  return sum;
}

// A shader that runs with the time, removed while the application runs,
// leaves the frame as the terminal draws it, and the renderer stops waking
// for the animation.
TEST_F(CustomShaderDisplay, AnAnimatedShaderRemovedWhileRunningStopsAnimating) {
  AppOptions options = withShader("void mainImage(out vec4 colour, in vec2 at) {\n"
                                   "  colour = vec4(fract(iTime * 0.5), 1.0, 0.0, 1.0);\n"
                                   "}\n",
                                   {"--custom-shader-animation=always", "--cursor-style-blink=false"});
  options.environment["Q"] = ORVANE_QUERY_CLIENT;
  App app(home, options);
  std::optional<::Window> window;
  ASSERT_TRUE(waitFor([&] { return (window = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
  x.focus(*window);
  const auto middle = [&] {
    const XServer::Size size = x.sizeOf(*window);
    const std::vector<unsigned long> pixel = x.pixels(*window, size.width / 2, size.height / 2, 1, 1);
    return pixel.empty() ? 0ul : pixel[0];
  };
  ASSERT_TRUE(waitFor([&] { return ((middle() >> 8) & 0xff) == 0xff; })) << "the shader does not draw";
  // Woken more than a few times in half a second: the animation's pace.
  const auto wakesOften = [&] {
    const std::optional<long> before = rendererWakes(app.pid());
    std::this_thread::sleep_for(500ms);
    const std::optional<long> after = rendererWakes(app.pid());
    return before && after && *after - *before > 5;
  };
  ASSERT_TRUE(waitFor(wakesOften)) << "the renderer does not wake for the animation";
  ASSERT_NO_FATAL_FAILURE(importWhileRunning(app, *window, "custom-shader = ", "printf '\\e[?25l\\e[2J'\n"));
  EXPECT_TRUE(waitFor([&] { return XServer::distance(middle(), kBackground) < 12; }))
      << "the shader still draws: " << std::hex << middle();
  EXPECT_TRUE(waitFor([&] { return !wakesOften(); })) << "the renderer still wakes for the animation";
}

// A shader is told the cursor's rectangle where the cursor is drawn, and
// again when the cursor moves: painted red, the rectangle hides the green
// block cursor wholly.
// A shader reads the terminal's colours, its palette and its cursor from
// its uniforms: each band of the frame is green where one of them holds
// what the settings and the terminal say, red where it does not.
TEST_F(CustomShaderDisplay, AShadersUniformsHoldTheTerminalsColoursAndCursor) {
  const std::vector<std::pair<std::string, std::string>> checks = {
      {"iBackgroundColor", "near(iBackgroundColor, vec3(0xd0, 0xa0, 0x60))"},
      {"iForegroundColor", "near(iForegroundColor, vec3(0x10, 0x20, 0x30))"},
      {"iCursorColor", "near(iCursorColor, vec3(0x40, 0x50, 0x60))"},
      {"iCursorText", "near(iCursorText, vec3(0x70, 0x80, 0x90))"},
      {"iSelectionBackgroundColor", "near(iSelectionBackgroundColor, vec3(0xa0, 0xb0, 0xc0))"},
      {"iSelectionForegroundColor", "near(iSelectionForegroundColor, vec3(0xc0, 0xd0, 0xe0))"},
      {"iPalette[1]", "near(iPalette[1], vec3(0x11, 0x22, 0x33))"},
      {"iPalette[255]", "near(iPalette[255], vec3(0xee, 0xee, 0xee))"},
      {"iCurrentCursorColor", "near(iCurrentCursorColor.rgb, vec3(0x40, 0x50, 0x60))"},
      {"iCurrentCursorStyle", "iCurrentCursorStyle == CURSORSTYLE_BAR"},
      {"iCursorVisible", "iCursorVisible == 1"},
      {"iCurrentCursor", "iCurrentCursor.z > 0.0 && iCurrentCursor.w > iCurrentCursor.z"},
      {"iFocus", "iFocus == 1"},
      {"iMouse, iDate and iSampleRate", "iMouse == vec4(0.0) && iDate == vec4(0.0) && iSampleRate == 0.0"},
  };
  std::string shader = "bool near(vec3 a, vec3 b) { return distance(a, b / 255.0) < 0.01; }\n"
                       "void mainImage(out vec4 colour, in vec2 at) {\n"
                       "  int band = int(at.y / iResolution.y * " + std::to_string(checks.size()) + ".0);\n"
                       "  bool held = false;\n";
  for (size_t i = 0; i < checks.size(); ++i)
    shader += "  if (band == " + std::to_string(i) + ") held = " + checks[i].second + ";\n";
  shader += "  colour = held ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);\n}\n";
  App app(home, withShader(shader, {"--foreground=#102030", "--cursor-color=#405060", "--cursor-text=#708090",
                                    "--selection-background=#a0b0c0", "--selection-foreground=#c0d0e0",
                                    "--palette=1=#112233", "--palette=255=#eeeeee", "--cursor-style=bar",
                                    "--cursor-style-blink=false"}));
  const std::optional<::Window> window = [&]() -> std::optional<::Window> {
    std::optional<::Window> shown;
    if (!waitFor([&] { return (shown = x.windowOf(app.pid())).has_value(); })) return std::nullopt;
    x.focus(*shown);
    return shown;
  }();
  ASSERT_TRUE(window) << readFile(home / "output.txt");
  // The bands of the terminal's area, from the top: the shader's rows count
  // from there.
  std::set<size_t> red;
  shownWhen(*window, [&](const Picture& now) {
    red.clear();
    std::vector<int> rows;
    for (int y = 0; y < now.height; ++y) {
      const unsigned long p = now.at(now.width / 2, y);
      if (XServer::distance(p, kRed) <= 12 || XServer::distance(p, 0x00ff00) <= 12) rows.push_back(y);
    }
    if (rows.size() < size_t(now.height) / 2) return false;
    const int top = rows.front(), height = rows.back() - top + 1;
    for (int y : rows)
      if (XServer::distance(now.at(now.width / 2, y), kRed) <= 12) red.insert(size_t(y - top) * checks.size() / size_t(height));
    return red.empty();
  });
  for (size_t band : red) ADD_FAILURE() << checks[band].first << " does not hold what it should";
}

TEST_F(CustomShaderDisplay, AShaderFindsTheCursorWhereItIsDrawn) {
  const std::string shader =
      "void mainImage(out vec4 colour, in vec2 at) {\n"
      "  vec4 r = iCurrentCursor;\n"
      "  bool inside = at.x >= r.x && at.x <= r.x + r.z && at.y <= r.y && at.y >= r.y - r.w;\n"
      "  colour = inside ? vec4(1.0, 0.0, 0.0, 1.0) : texture(iChannel0, at / iResolution.xy);\n"
      "}\n";
  constexpr unsigned long kText = 0x0000ff;
  App app(home, withShader(shader, {"--cursor-color=#00c000", "--cursor-style=block",
                                    "--cursor-style-blink=false", "--font-size=20"}));
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u) << readFile(home / "output.txt");
  // The blue word leaves the cursor in the fourth cell of the third row and
  // marks where that is: before it is drawn the cursor stands on the typed
  // command's line or the one after.
  std::ofstream(home / "moves.sh") << "printf '\\e[2J\\e[3;1H\\e[38;2;0;0;255mabc\\e[3;4H'\n"
                                   << "until [ -e \"$HOME/go\" ]; do sleep 0.1; done; printf '\\e[3;8H'\n"
                                   << "exec sleep 600\n";
  // A short prompt first: the usual one holds the user and host names, and
  // with the command typed after it could reach the third row itself.
  ASSERT_TRUE(runTyped("PS1='> '; clear"));
  ASSERT_TRUE(x.settle(window));
  x.type("bash $HOME/moves.sh\n");
  Region first;
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved" : "before the move");
    Region cursor;
    const Picture shown = shownWhen(window, [&](const Picture& now) {
      cursor = now.near(kRed, 12);
      // One cell in the blue word's row, right after the word until it
      // moves on.
      const Region word = now.near(kText, 60);
      const bool inRow = word.count > 0 && word.top >= cursor.top && word.bottom <= cursor.bottom;
      const bool next = cursor.left > word.right && cursor.left - word.right <= cursor.width();
      return cursor.count > 50 && cursor.width() < cursor.height() && inRow &&
             (moved ? cursor.left > first.right : next);
    });
    EXPECT_EQ(cursor.count, size_t(cursor.width()) * cursor.height()) << "the rectangle is not whole";
    EXPECT_EQ(shown.near(kGreen, 40).count, 0u) << "the cursor is drawn beside the rectangle";
    if (!moved) {
      first = cursor;
      std::ofstream(home / "go");
    } else {
      EXPECT_EQ(cursor.top, first.top);
      EXPECT_NEAR(cursor.left - first.left, 4 * first.width(), 4) << "not four cells on";
    }
  }
}

// Blocks in white and a word in yellow on a dark background, at a desktop
// scale.
class ScaleDisplay : public PixelsDisplay {
 public:
  static constexpr unsigned long kBackground = 0x102030, kText = 0xffffff, kWord = 0xffff00;

 protected:
  // The blocks, and the word to their right edge's end, drawn.
  static bool drawn(const Picture& now) {
    const Region blocks = now.near(kText, 6), word = now.near(kWord, 60);
    return now.solid(kText) && word.count > 0 && word.right > blocks.left + 2 * blocks.width();
  }
  static inline const std::string kScript = "printf '\\e[?25l\\e[2J\\e[3;3H" + std::string(kBlock) +
                                            std::string(kBlock) + "\\e[5;3H\\e[38;2;255;255;0msharp'";
  Picture shownAt(int scale) {
    importSettings({"--background=#102030", "--foreground=#ffffff"});
    App app(home, {{"GDK_SCALE", std::to_string(scale)}});
    const ::Window window = showing(app, kBackground);
    if (window == 0) return {};
    fs::remove(home / "shown");
    run(kScript);
    return shownWhen(window, drawn);
  }
};

// The desktop's settings as an XSETTINGS manager gives them to X clients:
// here only the window scale, which GDK follows while GDK_SCALE is unset.
class ScaleSettings {
 public:
  explicit ScaleSettings(Display* display) : display_(display) {
    const ::Window root = DefaultRootWindow(display);
    window_ = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    set(1);
    const Atom selection = XInternAtom(display, "_XSETTINGS_S0", False);
    XSetSelectionOwner(display, selection, window_, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(display, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = long(selection);
    event.xclient.data.l[2] = long(window_);
    XSendEvent(display, root, False, StructureNotifyMask, &event);
    XSync(display, False);
  }
  ~ScaleSettings() { XDestroyWindow(display_, window_); }

  void set(uint32_t scale) {
    const std::string name = "Gdk/WindowScalingFactor";
    std::string data = {0, 0, 0, 0};  // least significant byte first
    const auto word = [&data](uint32_t value) {
      for (int shift = 0; shift < 32; shift += 8) data += char(value >> shift);
    };
    word(++serial_);
    word(1);
    data += {0, 0, char(name.size()), char(name.size() >> 8)};
    data += name + std::string((4 - name.size() % 4) % 4, '\0');
    word(serial_);
    word(scale);
    const Atom settings = XInternAtom(display_, "_XSETTINGS_SETTINGS", False);
    XChangeProperty(display_, window_, settings, settings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    XSync(display_, False);
  }

 private:
  Display* display_;
  ::Window window_ = 0;
  uint32_t serial_ = 0;
};

// Blocks twice the size they are at scale one, drawn at scale two: their
// edges go from the background to the text in one pixel, where a frame
// drawn at scale one and stretched would soften them; and the word's
// shapes are finer than two pixels, where a frame stretched without
// smoothing would show it in squares of four equal pixels.
// Whether the blocks' middle row goes from the background to the text with
// nothing between: not so in a frame of scale one stretched to the window.
bool blockEdgesSharp(const Picture& twice) {
  const Region two = twice.near(ScaleDisplay::kText, 6);
  if (two.count == 0) return false;
  const int middle = (two.top + two.bottom) / 2;
  for (int x = two.left - 4; x <= two.right + 4; ++x) {
    const unsigned long pixel = twice.at(x, middle);
    if (XServer::distance(pixel, ScaleDisplay::kBackground) >= 12 &&
        XServer::distance(pixel, ScaleDisplay::kText) >= 12) {
      return false;
    }
  }
  return true;
}

void expectDrawnAtTwice(const Picture& single, const Picture& twice) {
  ASSERT_FALSE(single.pixels.empty());
  ASSERT_FALSE(twice.pixels.empty());
  const Region one = single.near(ScaleDisplay::kText, 6), two = twice.near(ScaleDisplay::kText, 6);
  ASSERT_GT(one.count, 0u);
  EXPECT_NEAR(two.width(), 2 * one.width(), 2);
  EXPECT_NEAR(two.height(), 2 * one.height(), 2);

  const int middle = (two.top + two.bottom) / 2;
  for (int x = two.left - 4; x <= two.right + 4; ++x) {
    const unsigned long pixel = twice.at(x, middle);
    EXPECT_TRUE(XServer::distance(pixel, ScaleDisplay::kBackground) < 12 ||
                XServer::distance(pixel, ScaleDisplay::kText) < 12)
        << "a blurred edge at x " << x << ": " << std::hex << pixel;
  }
  const int wordTop = two.bottom + 1 + two.height(), wordBottom = wordTop + two.height() - 1;
  for (int parity = 0; parity < 4; ++parity) {
    size_t uneven = 0;
    for (int y = wordTop + parity / 2; y + 1 <= wordBottom; y += 2) {
      for (int x = two.left + parity % 2; x + 1 < two.left + 5 * two.width() / 2; x += 2) {
        const unsigned long a = twice.at(x, y);
        uneven += a != twice.at(x + 1, y) || a != twice.at(x, y + 1) || a != twice.at(x + 1, y + 1);
      }
    }
    EXPECT_GT(uneven, 10u) << "the word is drawn in squares of two pixels, offset " << parity;
  }
}

TEST_F(ScaleDisplay, AtScaleTwoCellsAreTwiceThePixelsAndEdgesStaySharp) {
  const Picture single = shownAt(1);
  expectDrawnAtTwice(single, shownAt(2));
}

TEST_F(ScaleDisplay, AChangeOfScaleRedrawsTheTerminalAtTheNewScale) {
  ScaleSettings settings(x.display);
  importSettings({"--background=#102030", "--foreground=#ffffff"});
  App app(home);
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  run(kScript);
  const Picture single = shownWhen(window, drawn);
  const int width = x.sizeOf(window).width;

  settings.set(2);
  ASSERT_TRUE(waitFor([&] { return x.sizeOf(window).width == 2 * width; })) << "the window kept its scale";
  // Until the frame at the new scale comes, the window may show the last one
  // stretched.
  const int before = single.near(kText, 6).width();
  expectDrawnAtTwice(single, shownWhen(window, [before](const Picture& now) {
                       return drawn(now) && now.near(kText, 6).width() > before && blockEdgesSharp(now);
                     }));
}

// At twice the scale a program's pixels are the screen's: the size the
// terminal gives it in pixels is its cells' on the screen, an image given
// its cells fills them, and one given none shows a pixel of its own as one
// of the screen's.
TEST_F(ScaleDisplay, AtScaleTwoAProgramsPixelsAreTheScreens) {
  importSettings({"--background=#102030", "--foreground=#ffffff"});
  App app(home, {{"GDK_SCALE", "2"}});
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  constexpr unsigned long kYellow = 0xffff00;
  const std::string own = base64(png(16, 8, [](uint32_t, uint32_t) { return kYellow; }));
  run("python3 -c 'import fcntl, struct, termios; print(*struct.unpack(\"4H\", fcntl.ioctl(0, termios.TIOCGWINSZ, "
      "bytes(8))))' >\"$HOME/winsize\"\nprintf '\\e[?25l\\e[2J\\e[3;3H" +
      std::string(kBlock) + std::string(kBlock) + "\\e[6;3H'\n" + placeAtCursor(solidImage(kGreen), "") +
      "printf '\\e[6;10H'\n" + placeAtCursor(own, "", 0, 0));
  const Picture now = shownWhen(window, [](const Picture& p) {
    return p.solid(kText) && p.near(kGreen).count > 0 && p.near(kYellow).count > 0;
  });
  const Region blocks = now.near(kText, 6), green = now.near(kGreen), yellow = now.near(kYellow);
  EXPECT_NEAR(green.width(), blocks.width(), 1) << "not two columns wide";
  EXPECT_NEAR(green.height(), 2 * blocks.height(), 1) << "not two rows high";
  EXPECT_EQ(std::pair(yellow.width(), yellow.height()), std::pair(16, 8)) << "not its own pixels";
  int rows = 0, columns = 0, width = 0, height = 0;
  std::istringstream(readFile(home / "winsize")) >> rows >> columns >> width >> height;
  ASSERT_GT(rows * columns, 0) << readFile(home / "winsize");
  EXPECT_EQ(width / columns, blocks.width() / 2) << "the program's cell is not the screen's";
  EXPECT_EQ(height / rows, blocks.height()) << "the program's cell is not the screen's";
}

// At twice the scale a drag from the second block's left part to the
// fifth's right part selects those four cells whole, where they are drawn.
TEST_F(ScaleDisplay, AtScaleTwoADragSelectsTheWholeCellsUnderThePointer) {
  importSettings({"--background=#102030", "--foreground=#ffffff", "--selection-background=#000080",
                  "--selection-foreground=#ff0000"});
  App app(home, {{"GDK_SCALE", "2"}});
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  std::string blocks;
  for (int i = 0; i < 6; ++i) blocks += kBlock;
  run("printf '\\e[?25l\\e[2J\\e[3;3H" + blocks + "'");
  Region white = shownWhen(window, [](const Picture& now) { return now.solid(kText); }).near(kText, 6);
  const double cell = (white.width()) / 6.0;
  const int middle = (white.top + white.bottom) / 2;
  x.pointerAt(window, int(white.left + 1.25 * cell), middle);
  x.button(1, true);
  x.pointerAt(window, int(white.left + 3 * cell), middle);
  x.pointerAt(window, int(white.left + 4.75 * cell), middle);
  x.button(1, false);
  Region red;
  const Picture shown = shownWhen(window, [&](const Picture& now) {
    red = now.near(kRed, 12);
    return red.count > 0 && red.width() > 3 * cell;
  });
  EXPECT_EQ(red.count, size_t(red.width()) * red.height()) << "the selection is not one rectangle";
  EXPECT_NEAR(red.left, white.left + cell, 1);
  EXPECT_NEAR(red.width(), 4 * cell, 1);
  EXPECT_EQ(std::pair(red.top, red.bottom), std::pair(white.top, white.bottom));
  // The first and the last blocks stay as they were.
  white = shown.near(kText, 6);
  EXPECT_NEAR(double(white.count), 2 * cell * red.height(), 2.0 * red.height()) << "not two cells unselected";
}

// After the desktop goes to twice the scale the window, twice the pixels,
// is fitted to the screen: it keeps its rows, its terminal takes the
// columns of its new width, and a click is heard at the cell under the
// pointer, its cells now twice the pixels, up to the rightmost.
TEST_F(ScaleDisplay, AfterAChangeOfScaleTheWindowFitsTheScreenAndEveryCellIsHeard) {
  ScaleSettings settings(x.display);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto gridSize = [&] {
    std::pair<int, int> size;
    if (runTyped("stty size >$HOME/size")) std::istringstream(readFile(home / "size")) >> size.first >> size.second;
    return size;
  };
  const std::pair<int, int> before = gridSize();
  ASSERT_GT(before.first * before.second, 0);
  const std::optional<CellGrid> single = measureCells(x, window);
  ASSERT_TRUE(single);
  const int width = x.sizeOf(window).width;
  // What of the window's width is not the terminal's cells.
  const double beside = width - before.second * single->width;
  const int screenWidth = DisplayWidth(x.display, DefaultScreen(x.display));
  ASSERT_GT(2 * width, screenWidth) << "the window would fit the screen at twice the scale";

  settings.set(2);
  std::optional<CellGrid> grid;
  ASSERT_TRUE(waitFor([&] { return (grid = measureCells(x, window, 2)) && grid->width > 1.5 * single->width; }))
      << "the cells kept their pixels";
  EXPECT_NEAR(grid->width, 2 * single->width, 0.2);
  EXPECT_NEAR(grid->height, 2 * single->height, 0.2);
  ASSERT_TRUE(waitFor([&] {
    int left = 0, top = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), 0, 0, &left, &top, &child);
    return left >= 0 && left + x.sizeOf(window).width <= screenWidth;
  })) << "the window runs past the screen, " << x.sizeOf(window).width << " wide";
  const std::pair<int, int> after = gridSize();
  EXPECT_EQ(after.first, before.first) << "rows";
  EXPECT_NEAR(after.second, (x.sizeOf(window).width - 2 * beside) / grid->width, 1.0)
      << "the columns of a window " << x.sizeOf(window).width << " wide";
  ASSERT_TRUE(grid = measureCells(x, window, 2));

  writeMouseRecorder(home);
  const fs::path heard = home / "heard.txt";
  x.type("python3 $HOME/mouse.py " + heard.string() + " $(printf '\\e[?1000h\\e[?1006h')\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
  std::string clicks;
  for (const auto& [column, row] :
       {std::pair(5, 3), std::pair(after.second - 1, 5), std::pair(after.second - 2, after.first - 1)}) {
    const auto [atX, atY] = grid->at(column, row);
    SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
    XTestFakeMotionEvent(x.display, -1, atX, atY, CurrentTime);
    XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
    XSync(x.display, False);
    const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
    clicks += "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
    EXPECT_TRUE(waitFor([&] { return readFile(heard) == clicks; }, 20s)) << "the program heard: " << readFile(heard);
    clicks = readFile(heard);
  }
  x.type("q");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
}

// Two panes of yellow blocks on #102030, one above the other: the
// unfocused one shows them through a veil of that background, as strong as
// the "inactive terminals" setting.
class DimmingDisplay : public PixelsDisplay {
 protected:
  static constexpr unsigned long kBackground = 0x102030, kBlocks = 0xffff00;
  // The blocks seen through the background at `percent`.
  static unsigned long veiled(int percent) {
    unsigned long out = 0;
    for (int shift : {0, 8, 16}) {
      const double channel = double((kBlocks >> shift) & 0xff) * (100 - percent) / 100 +
                             double((kBackground >> shift) & 0xff) * percent / 100;
      out |= (unsigned long)std::lround(channel) << shift;
    }
    return out;
  }
  // Four blocks in the pane that has the keys, with nothing else drawn
  // after them.
  void blocks(const std::string& name) {
    std::ofstream(home / (name + ".sh")) << "printf '\\e[?25l\\e[2J\\e[3;3H" << kBlock << kBlock << kBlock << kBlock
                                         << "'\n: >\"$HOME/" << name << ".done\"\nexec sleep 600\n";
    x.type("bash $HOME/" + name + ".sh\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / (name + ".done")); })) << "the script did not run";
  }
  // Many pixels of the blocks at that colour.
  static bool shows(const Picture& now, unsigned long colour) { return now.near(colour, 10).count > 200; }

  // Opens the settings, finds the inactive terminals' slider and drags it
  // from 25 to 60, then closes them.
  void setDimmingTo60(App& app, ::Window terminal) {
    x.focus(terminal);
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    std::optional<::Window> settings;
    ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
    x.focus(*settings);
    ASSERT_TRUE(x.settle(*settings));
    ASSERT_TRUE(x.shows(*settings, [&] { x.chord({XK_Control_L}, XK_f); }));
    ASSERT_TRUE(x.shows(*settings, [&] { x.type("dimming"); }));
    ASSERT_TRUE(x.shows(*settings, [&] { x.key(XK_Return, false); }));
    // The revealed group's outline goes after two seconds, and the page
    // moves up with it.
    const std::vector<unsigned long> revealed = x.pixels(*settings);
    waitFor([&] { return x.pixels(*settings) != revealed; }, 10s);
    ASSERT_TRUE(x.settle(*settings));
    // The slider's knob is dragged as a user drags it, watching the value
    // until it says 60; a point of the track is about a fifth of a percent.
    x.pointerAt(*settings, kKnob.first, kKnob.second);
    x.button(1, true);
    int at = kKnob.first + int(std::lround((60 - 25) * kPixelsPerPercent));
    std::optional<int> value;
    for (int tries = 0; tries < 12 && value != 60; ++tries) {
      x.pointerAt(*settings, at, kKnob.second);
      waitFor([&] { return (value = savedDimming()) && *value != 25; }, 5s);
      if (value) at += *value < 60 ? 1 : *value > 60 ? -1 : 0;
    }
    x.button(1, false);
    EXPECT_EQ(value, 60) << readFile(defaultsFile(home));
    x.closeWindow(*settings);
    ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Settings"); }));
    x.focus(terminal);
  }
  // The dimming slider's knob at 25 % once the settings have revealed it.
  static constexpr std::pair<int, int> kKnob{531, 373};
  static constexpr double kPixelsPerPercent = 5.16;
  std::optional<int> savedDimming() {
    static const std::regex saved(R"re("inactiveTerminalDimming":\s*\{\s*"(?:integer|string)":\s*"?([0-9]+)"?)re");
    std::smatch found;
    const std::string text = readFile(defaultsFile(home));
    if (!std::regex_search(text, found, saved)) return std::nullopt;
    return std::stoi(found[1]);
  }
};

TEST_F(DimmingDisplay, TheUnfocusedPaneIsVeiledByTheSettingAndFollowsItsChange) {
  stillTextCursor();
  importSettings({"--background=#102030", "--foreground=#ffff00"});
  App app(home);
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  blocks("upper");
  shownWhen(window, [](const Picture& now) { return shows(now, kBlocks); });

  // A pane below takes the focus; the upper one is veiled at the default
  // 25 %, and each shows its blocks once.
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return !focusedShell().empty(); }));
  blocks("lower");
  const Picture dimmed =
      shownWhen(window, [](const Picture& now) { return shows(now, kBlocks) && shows(now, veiled(25)); });
  const Region focused = dimmed.near(kBlocks, 10), unfocused = dimmed.near(veiled(25), 10);
  EXPECT_LT(unfocused.bottom, focused.top) << "the veiled blocks are the upper pane's";
  EXPECT_NEAR(double(unfocused.count), double(focused.count), 0.1 * double(focused.count));

  setDimmingTo60(app, window);
  shownWhen(window, [](const Picture& now) {
    return shows(now, kBlocks) && shows(now, veiled(60)) && !shows(now, veiled(25));
  });
}

// Under the automatic window style the chrome follows the background a
// program sets, by the xterm sequence or the kitty colour protocol: a dark
// theme's chrome turns light with a light one, and dark again at either's
// reset.
TEST_F(PixelsDisplay, TheChromeFollowsTheBackgroundAProgramSets) {
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background=#1a1a1a\", \"--font-thicken=false\"]"})");
  App app(home);
  const ::Window window = showing(app, 0x1a1a1a);
  ASSERT_NE(window, 0u);
  // Whether the band of chrome under the terminals is light.
  const auto light = [&](unsigned long& shown) {
    const Picture p = picture(window);
    if (p.pixels.empty()) return std::optional<bool>();
    shown = p.at(p.width / 2, p.height - 4);
    return std::optional<bool>(((shown >> 16) & 0xff) + ((shown >> 8) & 0xff) + (shown & 0xff) > 3 * 0xa0);
  };
  const auto step = [](const std::string& name) {
    return "until [ -e \"$HOME/" + name + "\" ]; do sleep 0.1; done\n";
  };
  run("printf '\\e]11;#f4f4f4\\a'\n(" + step("reset") + "printf '\\e]111\\a'\n" + step("kitty") +
      "printf '\\e]21;background=#f4f4f4\\a'\n" + step("kitty-reset") + "printf '\\e]21;background\\a') &");
  for (const std::string next : {"reset", "kitty", "kitty-reset", ""}) {
    SCOPED_TRACE(next);
    const bool set = next == "reset" || next == "kitty-reset";
    unsigned long shown = 0;
    EXPECT_TRUE(waitFor([&] { return light(shown) == set; })) << std::hex << "the chrome shows " << shown;
    if (!next.empty()) std::ofstream(home / next);
  }
}

// The space around the terminal follows a chrome width set while the
// application runs, here by a program in the terminal importing it.
TEST_F(PixelsDisplay, AChromeWidthSetWhileRunningWidensTheSpaceAroundTheTerminal) {
  static constexpr unsigned long kBackground = 0x102030;
  importSettings({"--background=#102030"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  const Region before = picture(window).near(kBackground, 12);
  x.type("$Q settingsImport 'text=layout.chrome-width = 40' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  Region after;
  EXPECT_TRUE(waitFor([&] {
    after = picture(window).near(kBackground, 12);
    return after.left >= before.left + 25;
  })) << "the terminal's left edge stayed at " << after.left << ", from " << before.left;
}

// A window that lets the desktop through under its terminals still lays
// the chrome under the sidebar, as under the terminals' bottom edge: solid
// while the chrome is, and half clear once the chrome opacity is set to
// half while the application runs.
TEST_F(PixelsDisplay, TheSidebarShowsTheChromeInATranslucentWindow) {
  importSettings({"--background=#102030", "--background-opacity=0.9"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The rail's middle, clear of its buttons, and the band of chrome under
  // the terminals.
  const auto rail = [](const Picture& p) { return p.at(20, p.height / 2); };
  const auto band = [](const Picture& p) { return p.at(p.width / 2, p.height - 4); };
  const auto alike = [&](const Picture& p) { return !p.pixels.empty() && XServer::distance(rail(p), band(p)) <= 6; };
  Picture solid;
  EXPECT_TRUE(waitFor([&] { return alike(solid = picture(window)); }))
      << std::hex << "the rail shows " << rail(solid) << " beside chrome of " << band(solid);
  x.type("$Q settingsImport 'text=layout.chrome-opacity = 50' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  Picture clear;
  EXPECT_TRUE(waitFor([&] {
    clear = picture(window);
    return alike(clear) && XServer::distance(band(clear), band(solid)) > 6;
  })) << std::hex << "the rail shows " << rail(clear) << " beside chrome of " << band(clear) << ", " << band(solid)
      << " before";
}

// Every band around the terminal of such a window shows the chrome, as
// the band under it does: the gaps left and right of it, the band between
// it and the navigator and the navigator's own band under the title bar;
// the terminal keeps its own translucent background.
TEST_F(PixelsDisplay, TheChromeSurroundsTheTerminalOfATranslucentWindow) {
  importSettings({"--background=#102030", "--background-opacity=0.9"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto band = [](const Picture& p) { return p.at(p.width / 2, p.height - 4); };
  // The terminal is the region of the window's middle colour; each probe
  // sits a few pixels outside one of its sides, clear of the rounded
  // corners, and one at the top of the navigator's band, which starts
  // where the sidebar's rail does, below the window's title bar.
  struct Probe {
    const char* name;
    int x, y;
  };
  const auto probes = [&](const Picture& p, const Region& terminal) {
    const int middle = (terminal.top + terminal.bottom) / 2;
    int content = 0;
    while (content < terminal.top && XServer::distance(p.at(20, content), band(p)) > 6) ++content;
    return std::vector<Probe>{{"left of the terminal", terminal.left - 2, middle},
                              {"right of the terminal", terminal.right + 3, middle},
                              {"above the terminal", p.width / 2 + 40, terminal.top - 2},
                              {"in the navigator's band", p.width / 2 + 40, content + 3}};
  };
  Picture shown;
  std::string differing;
  const auto surrounded = [&] {
    shown = picture(window);
    if (shown.pixels.empty()) return false;
    const unsigned long inside = shown.at(shown.width / 2, shown.height / 2);
    const Region terminal = shown.near(inside, 6);
    if (terminal.count < shown.pixels.size() / 3 || terminal.left < 3 || terminal.top < 4) return false;
    std::ostringstream out;
    for (const Probe& probe : probes(shown, terminal)) {
      const unsigned long seen = shown.at(probe.x, probe.y);
      if (XServer::distance(seen, band(shown)) > 6) out << std::hex << probe.name << " " << seen << "; ";
      if (XServer::distance(seen, inside) <= 6) return false;
    }
    differing = out.str();
    return differing.empty() && XServer::distance(inside, band(shown)) > 60;
  };
  EXPECT_TRUE(waitFor(surrounded)) << std::hex << "beside chrome of " << band(shown) << ": " << differing;
  const unsigned long solid = band(shown);
  // A half clear chrome, set while the application runs, shows the same
  // around the terminal.
  x.type("$Q settingsImport 'text=layout.chrome-opacity = 50' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  EXPECT_TRUE(waitFor([&] { return surrounded() && XServer::distance(band(shown), solid) > 6; }))
      << std::hex << "beside chrome of " << band(shown) << ", " << solid << " before: " << differing;
}

// With the automatic window theme the chrome keeps the shade of a fixed
// grey and takes its hue from the theme, here neutral, or from the colour
// the user chose, which a program in the terminal sets while it runs.
TEST_F(PixelsDisplay, TheAutomaticChromeIsAGreyTintedByTheChosenColour) {
  static constexpr unsigned long kBackground = 0x1a1a1a;
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background=#1a1a1a\", \"--foreground=#e6e6e6\", \"--font-thicken=false\"]"})");
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = showing(app, kBackground);
  ASSERT_NE(window, 0u);
  const auto band = [](const Picture& p) { return p.at(p.width / 2, p.height - 4); };
  Picture shown;
  // A dark theme's chrome is as light as a grey of 0.17.
  EXPECT_TRUE(waitFor([&] {
    shown = picture(window);
    return !shown.pixels.empty() && XServer::distance(band(shown), 0x2b2b2b) <= 4;
  })) << std::hex << "the chrome shows " << band(shown);
  x.type("$Q settingsImport 'text=layout.chrome-color = #3d6fb8' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  // The default tint of a fifth of the colour's own hue and colourfulness.
  EXPECT_TRUE(waitFor([&] {
    shown = picture(window);
    return !shown.pixels.empty() && XServer::distance(band(shown), 0x242c38) <= 4;
  })) << std::hex << "the chrome shows " << band(shown);
}

// The chrome follows the window style and the tint set while the
// application runs: a dark theme's chrome turns light with the style
// light and a light theme's dark with the style dark, and a chosen
// colour's whole colourfulness shows at a tint of 100 %.
TEST_F(PixelsDisplay, TheChromeFollowsTheStyleAndTheTintSetWhileRunning) {
  const auto band = [](const Picture& p) { return p.at(p.width / 2, p.height - 4); };
  const auto light = [](unsigned long c) { return ((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) > 3 * 0xa0; };
  const auto colourful = [](unsigned long c) {
    const int r = int((c >> 16) & 0xff), g = int((c >> 8) & 0xff), b = int(c & 0xff);
    return std::max({r, g, b}) - std::min({r, g, b});
  };
  struct Case {
    const char* name;
    unsigned long background;
    std::string line;
    std::function<bool(unsigned long before, unsigned long now)> followed;
  };
  const Case cases[] = {
      {"light style", 0x1a1a1a, "window-theme = light",
       [&](unsigned long before, unsigned long now) { return !light(before) && light(now); }},
      {"dark style", 0xf4f4f4, "window-theme = dark",
       [&](unsigned long before, unsigned long now) { return light(before) && !light(now); }},
      {"full tint", 0x1a1a1a, "layout.chrome-tint = 100",
       [&](unsigned long before, unsigned long now) { return colourful(now) > colourful(before) + 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(defaultsFile(home));
    fs::remove(home / "imported.txt");
    // The window theme automatic, unlike importSettings's.
    char background[8];
    std::snprintf(background, sizeof background, "#%06lx", c.background);
    presetDefault(home, "importedTerminalSettings",
                  std::string(R"({"string": "[\"--background=)") + background + R"(\", \"--font-thicken=false\"]"})");
    presetDefault(home, "chromeColor", R"({"string": "#3d6fb8"})");
    App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
    const ::Window window = showing(app, c.background);
    ASSERT_NE(window, 0u);
    Picture shown;
    ASSERT_TRUE(waitFor([&] { return !(shown = picture(window)).pixels.empty() && x.settle(window); }));
    const unsigned long before = band(picture(window));
    x.type("$Q settingsImport 'text=" + c.line + "' >$HOME/imported.txt\n");
    ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
    ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
        << readFile(home / "imported.txt");
    unsigned long now = before;
    EXPECT_TRUE(waitFor([&] {
      shown = picture(window);
      return !shown.pixels.empty() && c.followed(before, now = band(shown));
    })) << std::hex << "the chrome shows " << now << ", " << before << " before";
  }
}

// With the automatic window style the chrome follows the focused pane's
// background as its program sets it: a dark theme's chrome turns light
// when the program paints the terminal light, dark while another pane has
// the focus, and dark again at the program's reset.
TEST_F(PixelsDisplay, TheChromeFollowsTheBackgroundTheFocusedPanesProgramSets) {
  const auto band = [](const Picture& p) { return p.at(p.width / 2, p.height - 4); };
  const auto light = [](unsigned long c) { return ((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) > 3 * 0xa0; };
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background=#1a1a1a\", \"--font-thicken=false\"]"})");
  App app(home);
  const ::Window window = showing(app, 0x1a1a1a);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x.settle(window));
  unsigned long now = band(picture(window));
  ASSERT_FALSE(light(now)) << std::hex << "the chrome shows " << now;

  run("printf '\\e]11;#f4f4f4\\a'\n"
      "(while [ ! -e \"$HOME/reset\" ]; do sleep 0.1; done; printf '\\e]111\\a') &");
  EXPECT_TRUE(waitFor([&] {
    const Picture shown = picture(window);
    return !shown.pixels.empty() && light(now = band(shown));
  })) << std::hex << "the chrome shows " << now;
  // A pane split off beside it has the theme's background and the focus;
  // once it closes the program's pane has the focus and its colour again.
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  EXPECT_TRUE(waitFor([&] {
    const Picture shown = picture(window);
    return !shown.pixels.empty() && !light(now = band(shown));
  })) << std::hex << "the chrome shows " << now << " with the new pane focused";
  // Closing asks while a command runs: the close waits for its prompt.
  const fs::path ended = freshFolder();
  x.type("cd " + ended.string() + "\n");
  ASSERT_TRUE(commandEndedIn(ended)) << "the new pane's shell did not answer: " << terminalList();
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  EXPECT_TRUE(waitFor([&] {
    const Picture shown = picture(window);
    return !shown.pixels.empty() && light(now = band(shown));
  })) << std::hex << "the chrome shows " << now << " with the program's pane focused again";
  std::ofstream(home / "reset");
  EXPECT_TRUE(waitFor([&] {
    const Picture shown = picture(window);
    return !shown.pixels.empty() && !light(now = band(shown));
  })) << std::hex << "the chrome shows " << now << " after the reset";
}

// Two panes of a light theme stacked in one column: the divider between
// them is a line that stands apart from both panes and the chrome around
// them.
class DividerDisplay : public PixelsDisplay {
 protected:
  static constexpr unsigned long kBackground = 0xfbfbfb;

  // The rows that the colour fills across more than half the window.
  static std::vector<int> lineRows(const Picture& picture, unsigned long colour) {
    std::vector<int> rows;
    for (int y = 0; y < picture.height; ++y) {
      int count = 0;
      for (int x = 0; x < picture.width; ++x) count += XServer::distance(picture.at(x, y), colour) <= 12;
      if (count > picture.width / 2) rows.push_back(y);
    }
    return rows;
  }

  // Whether the panes' background shows above and below the rows, past the
  // chrome between.
  static bool betweenPanes(const Picture& picture, const std::vector<int>& rows) {
    const int middle = picture.width / 2;
    const auto pane = [&](int y) {
      return y >= 0 && y < picture.height && XServer::distance(picture.at(middle, y), kBackground) < 4;
    };
    bool paneAbove = false, paneBelow = false;
    for (int d = 2; d < 40; ++d) {
      paneAbove = paneAbove || pane(rows.front() - d);
      paneBelow = paneBelow || pane(rows.back() + d);
    }
    return paneAbove && paneBelow;
  }

  void expectLineBetweenPanes(const std::vector<std::string>& settings, unsigned long divider) {
    importSettings(settings);
    App app(home);
    const ::Window window = showing(app, kBackground);
    ASSERT_NE(window, 0u);
    x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
    ASSERT_TRUE(waitFor([&] { return !focusedShell().empty(); }));
    // On a busy machine the divider can be drawn a frame before the new
    // pane has painted its background below it.
    std::vector<int> rows;
    const Picture shown = shownWhen(window, [&](const Picture& now) {
      rows = lineRows(now, divider);
      return !rows.empty() && betweenPanes(now, rows);
    });
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.back() - rows.front(), 2) << "one line, a couple of rows high";
    EXPECT_GT(XServer::distance(shown.at(shown.width / 2, rows.front()), kBackground), 40) << std::hex << divider;
    EXPECT_TRUE(betweenPanes(shown, rows)) << "the line is not between two panes";
  }
};

// Without a colour of the theme's, a third of the way from the background
// to the text.
TEST_F(DividerDisplay, TheLineBetweenStackedPanesTakesAColourBetweenBackgroundAndText) {
  expectLineBetweenPanes({"--background=#fbfbfb", "--foreground=#383a42"}, 0xbabbbe);
}

TEST_F(DividerDisplay, TheLineBetweenStackedPanesTakesTheThemesDividerColour) {
  const fs::path theme = home / "Divided Light";
  std::ofstream(theme) << "background = #fbfbfb\nforeground = #383a42\nsplit-divider-color = #3070c0\n";
  expectLineBetweenPanes({"--theme=" + theme.string()}, 0x3070c0);
}

}  // namespace
}  // namespace orvane::testing
