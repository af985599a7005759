/*
 * Checks background loading from real files in a temporary directory, along with type detection
 * and the packing of draw parameters. The fixture holds one slot, its present flag, a counting
 * allocator and a log capture, so a test can load several files in a row and see what each does to
 * the slot and the log. Files are encoded on the spot or built with headers that claim sizes their
 * data does not back. Tear-down frees the slot and then expects no live bytes, which makes every
 * fixture test a leak test too.
 */
#include "engine/renderer/background_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/renderer/image_file_type.h"
#include "engine/renderer/metal_test_util.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/renderer_derived_config.h"
#include "pkg/wuffs/wuffs_test_util.h"

namespace plinket::renderer {
namespace {

using ::testing::HasSubstr;

using wuffs::jpeg_encode;

std::vector<uint8_t> png_file(uint32_t width, uint32_t height) {
  std::vector<uint8_t> pixels(size_t{width} * height * 4, 0x7f);
  return wuffs::png_encode(width, height, PNG_FORMAT_RGBA, pixels);
}

// Most significant byte first, the order PNG uses: 0x01020304 is stored as 01 02 03 04.
void put_u32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// A PNG whose header claims the size, with its checksum made right.
std::vector<uint8_t> png_claiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = png_file(1, 1);
  // After the 8-byte signature come the header chunk's length and type, 4 bytes each, so width is
  // at 16 and height at 20. The checksum at 29 covers the type and the 13 data bytes, 17 in all
  // from offset 12. It must be computed after both sizes are written, or the file would be refused
  // for its checksum instead of its size.
  put_u32(bytes, 16, width);
  put_u32(bytes, 20, height);
  put_u32(bytes, 29, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17)));
  return bytes;
}

// A JPEG whose frame header claims the size (16 bits a side).
std::vector<uint8_t> jpeg_claiming(uint16_t width, uint16_t height) {
  std::vector<uint8_t> bytes = jpeg_encode(8, 8);
  wuffs::jpeg_claim_size(bytes, width, height);
  return bytes;
}

// Tests that put an image into the slot may leave it there for tear-down. One that frees it itself
// must also clear present, or it would be freed twice.
struct BackgroundFiles : ::testing::Test {
  std::filesystem::path dir;
  FailingAllocator memory;
  ImageSlot slot;
  bool present = false;
  LogCapture log;

  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() /
          ("background-image-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // Freed before the count is checked, since the slot's pixels come from the same allocator.
    if (present) renderer_image_free(slot, memory.allocator(), false);
    EXPECT_EQ(memory.live_bytes, 0u);
    std::filesystem::remove_all(dir);
  }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir / name).string();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  Result<void> load(const std::string& path) { return background_image_load(slot, present, memory.allocator(), path); }
  // Joins the captured lines so that one substring search covers them all, and an empty string
  // means nothing was logged.
  std::string messages() const {
    std::string all;
    for (const LogCapture::Line& line : log.lines) all += line.message + "\n";
    return all;
  }
};

TEST_F(BackgroundFiles, PngAndJpegDecodeByTheirBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t width;
  };
  // The second name contradicts its content and the third has no extension, so the bytes must
  // decide. All three go into the same slot, the later two replacing an image, and the differing
  // widths would expose one left over from the round before.
  const Case cases[] = {
      {"photo.JPG", jpeg_encode(3, 2), 3},
      {"really-png.jpg", png_file(5, 2), 5},
      {"no-extension", png_file(4, 2), 4},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(write(c.name, c.bytes))) << c.name;
    ASSERT_TRUE(present) << c.name;
    EXPECT_EQ(slot.state, ImageSlotState::pending) << c.name;
    EXPECT_EQ(slot.width, c.width) << c.name;
    EXPECT_EQ(slot.height, 2u) << c.name;
    EXPECT_EQ(slot.image.format, ImagePixelFormat::rgba);
    // Four bytes a pixel: the 3 by 2 picture must hold 24.
    EXPECT_EQ(slot.image.pixels.size(), size_t{c.width} * 2 * 4) << c.name;
  }
  EXPECT_EQ(messages(), "");
}

TEST_F(BackgroundFiles, FilesWithoutAnImageAreLoggedAndLeaveNone) {
  struct Case {
    const char* name;  // empty: the directory itself
    std::vector<uint8_t> bytes;
    std::string message;
  };
  const std::string missing = (dir / "missing.png").string();
  // The GIF and WebP are known by their signatures; the lone x in a.bmp matches none, so its type
  // comes from the name. The directory opens but is refused once its kind is looked at, hence
  // "reading" in its message.
  const Case cases[] = {
      {"", {}, "error reading background image file \"" + dir.string() + "\": error.IsDir"},
      {"a.gif", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, "Unsupported file type .gif for background image file \""},
      {"a.webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, "Unsupported file type .webp for"},
      {"a.txt", {'h', 'i'}, "Cannot determine file type for background image file \""},
      {"a.bmp", {'x'}, "Unsupported file type .bmp"},
  };
  for (const Case& c : cases) {
    // Old lines are dropped so that a match can only come from the present case.
    log.lines.clear();
    std::string path = c.name[0] == '\0' ? dir.string() : write(c.name, c.bytes);
    EXPECT_TRUE(load(path)) << c.name;
    EXPECT_FALSE(present) << c.name;
    EXPECT_THAT(messages(), HasSubstr(c.message)) << c.name;
  }
  log.lines.clear();
  // A missing path fails one step earlier than a directory, and the message says "opening".
  EXPECT_TRUE(load(missing));
  EXPECT_THAT(messages(), HasSubstr("error opening background image file \"" + missing + "\": error.FileNotFound"));
}

// The image shown before a change goes when the new file cannot be shown,
// as when no image is configured.
TEST_F(BackgroundFiles, AFileThatCannotBeShownUnloadsTheImageShownBefore) {
  // One path for each way to fail: opening, reading, an unsupported type, an unknown type and
  // decoding. The last file is only the PNG signature, enough to be recognised but not decoded.
  const std::string cases[] = {(dir / "missing.png").string(), dir.string(),
                               write("a.gif", {'G', 'I', 'F', '8', '9', 'a'}), write("a.txt", {'h', 'i'}),
                               write("cut.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})};
  for (const std::string& path : cases) {
    ASSERT_TRUE(load(write("shown.png", png_file(2, 2)))) << path;
    EXPECT_TRUE(load(path)) << path;
    EXPECT_EQ(slot.state, ImageSlotState::unload_pending) << path;
    // Empties the slot so that the next round starts with a first load, not a replacement.
    renderer_image_free(slot, memory.allocator(), false);
    present = false;
  }
}

TEST_F(BackgroundFiles, BadOrOversizedImagesAreLeftOutWithALogLine) {
  std::vector<uint8_t> png = png_file(4, 4);
  std::vector<uint8_t> jpeg = jpeg_encode(16, 16);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  // Sizes are width × height × 4 bytes: 40000 × 40000 gives 6400000000, over the cap of 2^32. The
  // claims.png picture, 2^30 by 1, comes to exactly 2^32 and passes that check, so it has to fail
  // on its missing data instead.
  const Case cases[] = {
      {"cut.png", {png.begin(), png.begin() + png.size() / 2}, "decode err="},
      {"cut.jpg", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2}, "decode err=jpeg:"},
      {"huge.png", png_claiming(40000, 40000),
       "image size 6400000000 is larger than the maximum allowed (4294967296)"},
      {"huge.jpg", jpeg_claiming(65000, 65000),
       "image size 16900000000 is larger than the maximum allowed (4294967296)"},
      // Within the pixel cap, but no 69-byte file holds 8 GiB of rows.
      {"claims.png", wuffs::png_header_only(1u << 30, 1, 16), "decode err=base: truncated input"},
      // 3.6 GB of pixels, under the cap, from a few hundred bytes.
      {"claims.jpg", jpeg_claiming(30000, 30000), "decode err=base: truncated input"},
  };
  // Nothing is allocated for an image its header alone describes.
  memory.refuse_above = size_t{1} << 26;
  for (const Case& c : cases) {
    log.lines.clear();
    Result<void> loaded = load(write(c.name, c.bytes));
    EXPECT_TRUE(loaded) << c.name << ": a damaged picture keeps no terminal from opening";
    EXPECT_FALSE(present) << c.name;
    EXPECT_THAT(messages(), HasSubstr(c.message)) << c.name;
  }
  EXPECT_LT(memory.largest_request, size_t{1} << 20);
}

TEST_F(BackgroundFiles, NewImageReplacesAndNoPathUnloads) {
  ASSERT_TRUE(load(write("a.png", png_file(2, 2))));
  // If the first picture's pixels were not released here, the live-byte check in tear-down would
  // fail.
  ASSERT_TRUE(load(write("b.png", png_file(3, 3))));
  EXPECT_EQ(slot.state, ImageSlotState::pending);
  EXPECT_EQ(slot.width, 3u) << "the first pixels were freed for the second";
  ASSERT_TRUE(background_image_load(slot, present, memory.allocator(), std::nullopt));
  EXPECT_EQ(slot.state, ImageSlotState::unload_pending);
}

TEST(ImageFileType, SignaturesWinOverNames) {
  using namespace std::literals;
  struct Case {
    std::string_view bytes;
    std::string_view name;
    std::optional<ImageFileType> type;
  };
  // The sv suffix keeps the zero bytes inside a literal, which a plain C string would end at. The
  // two Exif rows differ by one final byte, 12 against 11. A dot in a directory name is no
  // extension, and extensions match in either case.
  const Case cases[] = {
      {"\xFF\xD8\xFF\xE0"sv, "x", ImageFileType::jpeg},
      {"\xFF\xD8\xFF\xE1\0\0Exif\0\0"sv, "x", ImageFileType::jpeg},
      {"\xFF\xD8\xFF\xE1\0\0Exif\0"sv, "x", std::nullopt},  // too short for its Exif mark
      {"\x89PNG\r\n\x1A\n"sv, "a.jpg", ImageFileType::png},
      {"BM", "a.png", ImageFileType::bmp},
      {"qoif", "x", ImageFileType::qoi},
      {"xx", "dir.png/file", std::nullopt},
      {"xx", "a.JFIF", ImageFileType::jpeg},
      {"xx", "a.Png", ImageFileType::png},
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    std::optional<ImageFileType> type = image_file_type_of_bytes(bytes);
    // The same order as in background_image_load: the name is asked only when the bytes say
    // nothing.
    if (!type) type = image_file_type_of_name(c.name);
    EXPECT_EQ(type, c.type) << c.name;
  }
}

TEST(BackgroundImageParams, PackPositionFitAndRepeat) {
  struct Case {
    uint8_t position;
    uint8_t fit;
    bool repeat;
    uint8_t packed;
  };
  // Position 9 is out of range and becomes 4, which with fit 1 gives 0x04 | 0x10 = 0x14; fit 2 at
  // position 4 gives 0x04 | 0x20 = 0x24.
  const Case cases[] = {{0, 0, false, 0x00}, {8, 3, true, 0x78}, {9, 1, false, 0x14}, {4, 2, false, 0x24}};
  for (const Case& c : cases) {
    runtime::RendererDerivedConfig config;
    config.background_image_position = c.position;
    config.background_image_fit = c.fit;
    config.background_image_repeat = c.repeat;
    config.background_image_opacity = 0.5f;
    BackgroundImageParams params;
    background_image_params_set(params, config);
    EXPECT_EQ(params.packed, c.packed) << int(c.position);
    EXPECT_EQ(params.opacity, 0.5f);
  }
}

}  // namespace
}  // namespace plinket::renderer
