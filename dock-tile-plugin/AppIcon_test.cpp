/*
 * Checks the name table, the reading of the stored choice and the drawn pictures against real
 * files in temporary folders. Choices are written as JSON and read back through UserDefaults, and
 * artwork is written as PNG files and read back pixel by pixel. Bad stored data has to end in the
 * default icon, whereas bad artwork has to end in no picture.
 */
#include "dock-tile-plugin/AppIcon.h"

#include <gtest/gtest.h>

#include "dock-tile-plugin/TemporaryFolder.h"
#include "dock-tile-plugin/TestArtwork.h"
#include "dock-tile-plugin/UserDefaults.h"

namespace orvane::docktile {
namespace {

TEST(AppIconTest, RawValuesMatchExactly) {
  for (const auto& entry : kAppIcons) {
    EXPECT_EQ(appIconFromRawValue(entry.rawValue), entry.icon) << entry.rawValue;
    EXPECT_EQ(appIconRawValue(entry.icon), entry.rawValue);
  }
  // Pinned by hand because the enumerator and its raw value differ, and the loop above would pass
  // with any consistent table.
  EXPECT_EQ(appIconRawValue(AppIcon::pixel), "onebit-dark");
  // Covers changed case, a trailing space, a bare prefix, and enumerator names that are not raw
  // values.
  for (std::string_view other : {"", "Braille", "braille ", "oneBit", "pixel", "onebit"}) {
    EXPECT_EQ(appIconFromRawValue(other), std::nullopt) << other;
  }
}

TEST(AppIconTest, ChangeNotificationNamesTheBundle) {
  EXPECT_EQ(appIconChangeNotification("dev.orvane.Orvane"), "dev.orvane.Orvane.appIconDidChange");
}

TEST(AppIconTest, LoadsTheStoredChoiceOrTheFirstIcon) {
  struct Case {
    const char* domain;  // nullptr: no file
    AppIcon icon;
  };
  // A value counts only as an object with the single key "string". A bare string, another type,
  // two type keys, a top-level array, JSON cut short and bytes that are not UTF-8 all give the
  // default.
  const Case cases[] = {
      {nullptr, AppIcon::oneBit},
      {R"({"appIcon": {"string": "braille"}})", AppIcon::braille},
      {R"({"appIcon": {"string": "onebit-dark"}, "other": {"integer": 4}})", AppIcon::pixel},
      {R"({"appIcon": {"string": "Braille"}})", AppIcon::oneBit},
      {R"({"appIcon": {"integer": 5}})", AppIcon::oneBit},
      {R"({"appIcon": "braille"})", AppIcon::oneBit},
      {R"({"appIcon": {"string": "braille", "integer": 1}})", AppIcon::oneBit},
      {R"({"theme": {"string": "braille"}})", AppIcon::oneBit},
      {R"(["appIcon", "braille"])", AppIcon::oneBit},
      {R"({"appIcon": {"string": "braille")", AppIcon::oneBit},
      {"{\"appIcon\": {\"string\": \"br\xff\xfe\"}}", AppIcon::oneBit},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that no file is left over from the one before.
    TemporaryFolder config;
    if (c.domain) config.write("orvane/dev.orvane.Orvane.json", c.domain);
    auto defaults = UserDefaults::open("dev.orvane.Orvane", config.path());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(appIconLoad(*defaults), c.icon) << (c.domain ? c.domain : "no file");
  }
}

class AppIconImageTest : public ::testing::Test {
 protected:
  std::filesystem::path artworkFile(AppIcon icon) const {
    return artwork.path() / "AppIcons" / (std::string(appIconRawValue(icon)) + ".png");
  }
  // GoogleTest builds the fixture anew for each test, so each starts with an empty artwork folder.
  TemporaryFolder artwork;
};

TEST_F(AppIconImageTest, ClipsTheArtworkToARoundedSquare) {
  writeFlatPng(artworkFile(AppIcon::braille), 0xffff0000, 64, 64);
  auto image = appIconImage(AppIcon::braille, artwork.path());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 512);
  EXPECT_EQ(image->height(), 512);
  struct Probe {
    int x, y;
    std::uint32_t pixel;
  };
  // The artwork spans 32 to 480, and the top left corner's arc has its centre at 132, 132 with
  // radius 100. The point 40, 40 is about 130 away and is cut off; 70, 70 is about 88 away and
  // stays.
  const Probe probes[] = {
      {256, 256, 0xffff0000},                        // centre
      {33, 256, 0xffff0000},                         // just inside the left edge
      {256, 478, 0xffff0000},                        // just inside the bottom edge
      {20, 256, 0},                                  // the margin
      {256, 500, 0},          {40, 40, 0},           // cut off by the corner's curve
      {471, 471, 0},          {70, 70, 0xffff0000},  // inside the curve
  };
  for (const auto& probe : probes) {
    EXPECT_EQ(image->pixel(probe.x, probe.y), probe.pixel) << probe.x << "," << probe.y;
  }
}

TEST_F(AppIconImageTest, ScalesArtworkOfAnySizeToTheSquare) {
  // Ten rows stretched over 448 points make each about 45 high, so the probes, 8 and 10 points
  // from the edges, fall in the outer half of a row. There the colour would fade without the
  // padded extend.
  writeFlatPng(artworkFile(AppIcon::oneBit), 0xff0000ff, 1000, 10);
  auto image = appIconImage(AppIcon::oneBit, artwork.path());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixel(256, 40), 0xff0000ff);
  EXPECT_EQ(image->pixel(256, 470), 0xff0000ff);
}

TEST_F(AppIconImageTest, GivesNoImageWithoutLoadableArtwork) {
  // Another icon's artwork does not stand in.
  writeFlatPng(artworkFile(AppIcon::oneBit), 0xff0000ff, 16, 16);
  EXPECT_FALSE(appIconImage(AppIcon::braille, artwork.path()));

  artwork.write("AppIcons/colour-light.png", "not a picture");
  EXPECT_FALSE(appIconImage(AppIcon::colourLight, artwork.path()));

  // A PNG header that claims a picture of 100000 by 100000 pixels.
  static constexpr char kHuge[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0";
  // The length is given because the data contains zero bytes, which would end a plain C string
  // early; the 1 taken off is the terminator.
  artwork.write("AppIcons/colour-dark.png", std::string_view(kHuge, sizeof kHuge - 1));
  EXPECT_FALSE(appIconImage(AppIcon::colourDark, artwork.path()));

  // A real PNG cut short.
  writeFlatPng(artworkFile(AppIcon::pixel), 0xff0000ff, 64, 64);
  // 60 bytes keep the signature and the whole header chunk, 33 bytes together, so loading has to
  // fail later, in the data after them.
  std::filesystem::resize_file(artworkFile(AppIcon::pixel), 60);
  EXPECT_FALSE(appIconImage(AppIcon::pixel, artwork.path()));

  // A folder with the artwork's name: the path exists but can't be read as a file.
  std::filesystem::create_directories(artworkFile(AppIcon::greenScreen));
  EXPECT_FALSE(appIconImage(AppIcon::greenScreen, artwork.path()));
}

}  // namespace
}  // namespace orvane::docktile
