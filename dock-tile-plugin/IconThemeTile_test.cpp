/*
 * Checks how a picture is scaled into a view and which icon files a tile writes, using real
 * temporary folders. The test picture is red on the left and blue on the right, so a few pixels
 * reveal its scale and position. The file tests cover the normal case, links planted at the final
 * and temporary names, and a folder that cannot be made.
 */
#include "dock-tile-plugin/IconThemeTile.h"

#include <gtest/gtest.h>

#include "dock-tile-plugin/TemporaryFolder.h"
#include "dock-tile-plugin/TestArtwork.h"

namespace orvane::docktile {
namespace {

// A square picture, red on its left half and blue on its right.
Image halvedPicture(int side) {
  auto image = Image::draw(side, side, [&](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, side / 2.0, side);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, side / 2.0, 0, side / 2.0, side);
    cairo_fill(cr);
  });
  // Image cannot be copied, and the dereferenced optional is an lvalue, so the move must be
  // spelled out.
  return std::move(*image);
}

TEST(ImageViewContentTest, ScalesDownToFitButNeverUp) {
  struct Case {
    int picture, width, height;
    int x, y;
    std::uint32_t pixel;
  };
  // In 512x512 the 100 pixel picture covers columns 206 to 305; in 200x100 the large one shrinks
  // to 100 and covers columns 50 to 149. A pixel of 0 is the transparent surround.
  const Case cases[] = {
      {512, 512, 512, 10, 256, 0xffff0000},
      {512, 512, 512, 500, 256, 0xff0000ff},
      {512, 16, 16, 2, 8, 0xffff0000},
      {512, 16, 16, 13, 8, 0xff0000ff},
      {100, 512, 512, 210, 256, 0xffff0000},  // centred at its own size
      {100, 512, 512, 300, 256, 0xff0000ff},
      {100, 512, 512, 200, 256, 0},
      {100, 512, 512, 256, 100, 0},
      {512, 200, 100, 40, 50, 0},  // fitted to the height, centred across
      {512, 200, 100, 160, 50, 0},
      {512, 200, 100, 80, 50, 0xffff0000},
      {512, 200, 100, 120, 50, 0xff0000ff},
  };
  for (const auto& c : cases) {
    auto content = imageViewContent(halvedPicture(c.picture), c.width, c.height);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->width(), c.width);
    EXPECT_EQ(content->height(), c.height);
    EXPECT_EQ(content->pixel(c.x, c.y), c.pixel)
        << c.picture << " in " << c.width << "x" << c.height << " at " << c.x << "," << c.y;
  }
}

TEST(IconThemeTileTest, WritesEverySizeUnderTheIconName) {
  TemporaryFolder data;
  IconThemeTile tile(data.path(), "dev.orvane.Orvane");
  ASSERT_TRUE(tile.show(halvedPicture(512)));
  for (int size : IconThemeTile::kSizes) {
    auto path = data.path() / "icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                "dev.orvane.Orvane.png";
    EXPECT_EQ(tile.iconPath(size), path);
    auto written = Image::loadPng(path);
    ASSERT_TRUE(written) << path;
    EXPECT_EQ(written->width(), size);
    // Sampling one pixel in from the side avoids the outermost column, where smoothing could mix
    // in the transparent surround.
    EXPECT_EQ(written->pixel(1, size / 2), 0xffff0000) << size;
    EXPECT_EQ(written->pixel(size - 2, size / 2), 0xff0000ff) << size;
  }
  // Nothing is left beside the icons.
  for (const auto& entry : std::filesystem::directory_iterator(data.path() / "icons/hicolor/512x512/apps")) {
    EXPECT_EQ(entry.path().filename(), "dev.orvane.Orvane.png");
  }
}

TEST(IconThemeTileTest, ReplacesTheIconAndNotWhatALinkPointsTo) {
  TemporaryFolder data;
  TemporaryFolder elsewhere;
  IconThemeTile tile(data.path(), "dev.orvane.Orvane");
  auto target = elsewhere.write("precious.png", "keep");
  auto icon = tile.iconPath(512);
  std::filesystem::create_directories(icon.parent_path());
  std::filesystem::create_symlink(target, icon);
  auto temporary = icon.parent_path() / (".dev.orvane.Orvane.png." + std::to_string(::getpid()) + ".tmp");
  std::filesystem::create_symlink(target, temporary);

  // The sizes up to 256 succeed; the 512 step then fails, as opening the temporary name refuses to
  // follow a link.
  auto shown = tile.show(halvedPicture(64));
  ASSERT_FALSE(shown);  // the planted link at the temporary name is refused
  EXPECT_NE(shown.error().find("could not be written"), std::string::npos) << shown.error();
  // After the failed write install has already removed the link itself; removing a missing path is
  // not an error.
  std::filesystem::remove(temporary);
  ASSERT_TRUE(tile.show(halvedPicture(64)));
  EXPECT_FALSE(std::filesystem::is_symlink(icon));
  EXPECT_TRUE(Image::loadPng(icon));
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
}

TEST(IconThemeTileTest, SaysWhichFolderCouldNotBeMade) {
  TemporaryFolder data;
  // A plain file named icons makes every folder below it impossible; 16 is the first size tried,
  // so its folder is the one named.
  data.write("icons", "a file where the folder should be");
  IconThemeTile tile(data.path(), "dev.orvane.Orvane");
  auto shown = tile.show(halvedPicture(64));
  ASSERT_FALSE(shown);
  EXPECT_NE(shown.error().find("The icon folder " + (data.path() / "icons/hicolor/16x16/apps").string()),
            std::string::npos)
      << shown.error();
}

}  // namespace
}  // namespace orvane::docktile
