// Every sprite family drawn through the renderer's helper at two cell sizes
// and compared pixel for pixel with committed sheets. PLINKET_UPDATE_GOLDEN=1 rewrites the sheets
// and writes an enlarged contact sheet of them all into the build folder.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "engine/font/sprite/sprite_block.h"
#include "engine/font/sprite/sprite_box.h"
#include "engine/font/sprite/sprite_braille.h"
#include "engine/font/sprite/sprite_branch.h"
#include "engine/font/sprite/sprite_decoration.h"
#include "engine/font/sprite/sprite_legacy_diagonal.h"
#include "engine/font/sprite/sprite_mosaic.h"
#include "engine/font/sprite/sprite_powerline.h"
#include "engine/font/sprite/sprite_render.h"
#include "engine/font/sprite/sprite_supplement.h"
#include "font_test_paths.h"

namespace plinket::font {
namespace {

// A run of consecutive codes drawn on one sheet per size. The name is part of the image's file
// name, so renaming a family needs its images renamed too.
struct Family {
  const char* name;
  uint32_t first;
  uint32_t count;
  SpriteDrawFn draw;  // null: the decoration table's
};

// Runs may include codes that draw nothing; their slots stay black. Changing a run's first code or
// count changes its sheet, so the stored image must be rewritten.
constexpr Family kFamilies[] = {
    {"box", 0x2500, 128, sprite_draw_box},
    {"block", 0x2580, 32, sprite_draw_block},
    {"braille", 0x2800, 256, sprite_draw_braille},
    {"special", kSpecialSpriteFirst, kSpecialSpriteCount, nullptr},
    {"triangle", 0x25E2, 4, sprite_draw_triangle},
    {"triangle_outline", 0x25F8, 8, sprite_draw_triangle_outline},
    {"powerline", 0xE0B0, 37, sprite_draw_powerline},
    {"branch", 0xF5D0, 62, sprite_draw_branch},
    {"mosaic", 0x1FB00, 160, sprite_draw_legacy_mosaic},
    {"legacy_diagonal", 0x1FBA0, 80, sprite_draw_legacy_diagonal},
    {"supplement_1cc", 0x1CC10, 48, sprite_draw_legacy_supplement},
    {"octant", 0x1CD00, 230, sprite_draw_legacy_supplement},
    {"supplement_1ce", 0x1CE00, 176, sprite_draw_legacy_supplement},
};

struct Size {
  const char* name;
  FontMetrics metrics;
};

// For 9x20 at thickness 1 the underline starts at row 18 and the strikethrough at row 10; for
// 18x40 at thickness 3 they start at rows 34 and 19.
FontMetrics golden_metrics(uint32_t w, uint32_t h, uint32_t t) {
  FontMetrics m;
  m.cell_width = w;
  m.cell_height = h;
  m.box_thickness = t;
  m.underline_thickness = m.strikethrough_thickness = m.overline_thickness = m.cursor_thickness = t;
  m.underline_position = h - 2 * t;
  m.strikethrough_position = h / 2 - t / 2;
  m.overline_position = 0;
  m.cursor_height = h;
  return m;
}

const Size kSizes[] = {{"9x20", golden_metrics(9, 20, 1)}, {"18x40", golden_metrics(18, 40, 3)}};

// Slots per sheet row. The stored images depend on it, so a new value makes them all differ.
constexpr uint32_t kPerRow = 16;

// A grey image, row by row.
struct Sheet {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // No bounds check: x and y must lie inside the sheet.
  uint8_t& at(uint32_t x, uint32_t y) { return pixels[size_t(y) * width + x]; }
};

// A slot is the cell with a quarter of its size as padding on each side, rounded down: 9x20 gives
// 13x30 and 18x40 gives 26x60.
uint32_t slot_width(const FontMetrics& m) { return m.cell_width + 2 * (m.cell_width / 4); }
uint32_t slot_height(const FontMetrics& m) { return m.cell_height + 2 * (m.cell_height / 4); }

// Each glyph placed back where its offsets say it sits on its canvas.
Sheet draw_sheet(const Family& f, const FontMetrics& m) {
  const uint32_t sw = slot_width(m), sh = slot_height(m);
  // The row count rounds up, so 37 codes take three rows. Slots after the last code stay 0.
  Sheet sheet{sw * kPerRow, sh * ((f.count + kPerRow - 1) / kPerRow), {}};
  sheet.pixels.assign(size_t(sheet.width) * sheet.height, 0);
  const Allocator a = c_allocator();
  for (uint32_t i = 0; i < f.count; i++) {
    const uint32_t code = f.first + i;
    // The table is indexed by i, so a family with a null draw must start at kSpecialSpriteFirst
    // and have at most kSpecialSpriteCount codes.
    const SpriteDrawFn draw = f.draw != nullptr ? f.draw : kSpecialSpriteDraw[i];
    SpriteGlyph g = sprite_render(a, draw, code, 1, m).value();
    const int64_t left = int64_t(m.cell_width / 4) + g.offset_x;
    // offset_y counts upwards from the cell's bottom to the glyph's top row. In a cell 20 high
    // with padding 5, an offset of 20 puts the glyph at slot row 5, the cell's top. offset_x
    // counts from the cell's left edge and is negative in the padding.
    const int64_t top = int64_t(m.cell_height / 4) + int64_t(m.cell_height) - g.offset_y;
    for (uint32_t y = 0; y < g.height; y++) {
      for (uint32_t x = 0; x < g.width; x++) {
        // Relies on the glyph staying within its padding. One that reached further would write
        // into a neighbouring slot or off the sheet.
        sheet.at(uint32_t((i % kPerRow) * sw + left + x), uint32_t((i / kPerRow) * sh + top + y)) =
            g.pixels[size_t(y) * g.width + x];
      }
    }
    sprite_glyph_deinit(g, a);
  }
  return sheet;
}

std::string golden_path(const Family& f, const Size& s) {
  return fmt::format("{}/sprite_{}_{}.png", PLINKET_SPRITE_GOLDEN_DIR, f.name, s.name);
}

// The row stride of 0 tells libpng that rows are packed without gaps, one byte per pixel for grey
// and three for RGB.
bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels, bool rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = rgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::optional<Sheet> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // Must be set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format. It also
  // makes libpng convert whatever the file holds to 8-bit grey.
  image.format = PNG_FORMAT_GRAY;
  Sheet sheet{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, sheet.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return sheet;
}

// The sheets side by side per size, each pixel enlarged, slots framed, the
// cell dark grey inside its padding's blue so that spills show.
void write_contact_sheet(const std::vector<std::vector<Sheet>>& sheets) {
  constexpr uint32_t kCell = 52, kGap = 4;  // both sizes enlarge to the same slot width
  uint32_t width = 0, height = 0;
  for (size_t s = 0; s < std::size(kSizes); s++) width += kPerRow * (kCell + 1) + kGap;
  std::vector<uint32_t> section_top;
  for (const Family& f : kFamilies) {
    section_top.push_back(height);
    const FontMetrics& m = kSizes[0].metrics;
    // Slots 13 and 26 wide scale by 4 and 2, and both become 120 high. That is why the section
    // heights taken from the first size fit the second as well.
    const uint32_t scale = kCell / slot_width(m);
    height += ((f.count + kPerRow - 1) / kPerRow) * (slot_height(m) * scale + 1) + kGap;
  }
  // The value 24 is the dark grey that remains visible as slot frames and gaps.
  std::vector<uint8_t> rgb(size_t(width) * height * 3, 24);
  const auto put = [&](uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  };
  uint32_t left = 0;
  for (size_t s = 0; s < std::size(kSizes); s++) {
    const FontMetrics& m = kSizes[s].metrics;
    const uint32_t sw = slot_width(m), sh = slot_height(m), scale = kCell / sw;
    const uint32_t px = m.cell_width / 4, py = m.cell_height / 4;
    for (size_t fi = 0; fi < std::size(kFamilies); fi++) {
      const Sheet& sheet = sheets[fi][s];
      for (uint32_t y = 0; y < sheet.height; y++) {
        for (uint32_t x = 0; x < sheet.width; x++) {
          const uint32_t lx = x % sw, ly = y % sh;
          const bool in_cell = lx >= px && lx < px + m.cell_width && ly >= py && ly < py + m.cell_height;
          const uint8_t a = sheet.pixels[size_t(y) * sheet.width + x];
          // Blends from the background to white by the pixel's value. A blank pixel gives 48, 48,
          // 48 in the cell and 16, 16, 80 in the padding; 255 gives white in both.
          const uint8_t r = uint8_t(a + (255 - a) * (in_cell ? 48 : 16) / 255);
          const uint8_t b = uint8_t(a + (255 - a) * (in_cell ? 48 : 80) / 255);
          // Each slot takes one pixel more than its enlarged size for the frame line, and the + 1
          // steps past the first line.
          const uint32_t ox = left + (x / sw) * (kCell + 1) + 1 + lx * scale;
          const uint32_t oy = section_top[fi] + (y / sh) * (sh * scale + 1) + 1 + ly * scale;
          for (uint32_t dy = 0; dy < scale; dy++) {
            for (uint32_t dx = 0; dx < scale; dx++) put(ox + dx, oy + dy, r, r, b);
          }
        }
      }
    }
    left += kPerRow * (kCell + 1) + kGap;
  }
  const std::string path = std::string(PLINKET_SPRITE_CONTACT_DIR) + "/sprite_contact_sheet.png";
  ASSERT_TRUE(write_png(path, width, height, rgb.data(), true)) << path;
  std::printf("contact sheet: %s\n", path.c_str());
}

// The code, the size and the first differing pixel within the glyph's slot.
std::string first_difference(const Family& f, const Size& s, const Sheet& got, const Sheet& want) {
  if (got.width != want.width || got.height != want.height) {
    return fmt::format("{} at {}: sheet {}x{}, golden {}x{}", f.name, s.name, got.width, got.height, want.width,
                       want.height);
  }
  const uint32_t sw = slot_width(s.metrics), sh = slot_height(s.metrics);
  for (uint32_t y = 0; y < got.height; y++) {
    for (uint32_t x = 0; x < got.width; x++) {
      const uint8_t g = got.pixels[size_t(y) * got.width + x], w = want.pixels[size_t(y) * want.width + x];
      if (g == w) continue;
      // On the 9x20 box sheet, pixel (30, 65) is in slot column 2 and row 2, so the code is 0x2500
      // + 34 = 0x2522 and the pixel within the slot is (4, 5). Slot coordinates include the
      // padding; the cell starts at (2, 5).
      const uint32_t code = f.first + (y / sh) * kPerRow + x / sw;
      return fmt::format("U+{:04X} at {}: canvas pixel ({}, {}) is {}, golden {}", code, s.name, x % sw, y % sh, g,
                         w);
    }
  }
  return {};
}

TEST(SpriteGolden, SheetsMatchTheCommittedImages) {
  const char* update = std::getenv("PLINKET_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites the images, and then nothing is compared.
  const bool updating = update != nullptr && std::string(update) == "1";
  std::vector<std::vector<Sheet>> sheets;
  for (const Family& f : kFamilies) {
    sheets.emplace_back();
    for (const Size& s : kSizes) {
      Sheet sheet = draw_sheet(f, s.metrics);
      const std::string path = golden_path(f, s);
      if (updating) {
        ASSERT_TRUE(write_png(path, sheet.width, sheet.height, sheet.pixels.data(), false)) << path;
      } else {
        const std::optional<Sheet> want = read_png(path);
        ASSERT_TRUE(want.has_value()) << "no golden sheet " << f.name << " at " << s.name;
        // A difference does not stop the loop, so one run reports each sheet that differs, while a
        // missing image ends the test at once.
        EXPECT_EQ(first_difference(f, s, sheet, *want), "");
      }
      // Stored by family, then size, the order in which write_contact_sheet indexes them. The move
      // comes last because the sheet is used above.
      sheets.back().push_back(std::move(sheet));
    }
  }
  if (updating) write_contact_sheet(sheets);
}

}  // namespace
}  // namespace plinket::font
