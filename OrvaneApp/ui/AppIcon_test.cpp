/*
 * Checks how an icon choice is named, loaded from stored settings, matched to artwork on disk and
 * applied to the desktop. Artwork files and defaults live in a temporary folder. A fake desktop
 * records posts, sets and removals in order, so the tests that apply an icon can compare the whole
 * sequence of effects as a list of strings. Those tests start from ready-made image records and
 * read no artwork.
 */
#include "OrvaneApp/ui/AppIcon.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/TempFolder_test_util.h"

#include <cstdlib>
#include <fstream>
#include <tuple>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The flags steer the answers and the test reads `calls` afterwards. Queries leave no entry there.
// A set is logged before `setFails` is looked at, so a refused attempt still shows up, while
// `custom` turns true only when the set succeeds.
class Desktop : public AppIconDesktop {
 public:
  bool isBundle = true;
  bool custom = false;
  bool setFails = false;
  std::vector<std::string> calls;
  std::optional<std::string> bundleIdentifier(const fs::path&) override { return "dev.orvane.Orvane"; }
  void post(const std::string& name, const std::string& object) override { calls.push_back(name + " " + object); }
  bool carriesCustomIcon(const fs::path&) override { return isBundle; }
  bool hasCustomIcon(const fs::path&) override { return custom; }
  bool setCustomIcon(const AppIconImage& image, const fs::path&) override {
    calls.push_back("set " + image.artwork.filename().string());
    if (setFails) return false;
    custom = true;
    return true;
  }
  bool removeCustomIcon(const fs::path&) override {
    calls.push_back("remove");
    custom = false;
    return true;
  }
};

using Calls = std::vector<std::string>;

// Slots are indexed by the icon's enum value. All of them carry the same file name, so a set is
// logged as "set x.png" whichever icon is applied.
struct Images {
  std::array<std::optional<AppIconImage>, 6> loaded;
  Images() {
    for (auto& image : loaded) image = AppIconImage{"x.png", 1024, 1024};
  }
};

TEST(AppIcon, RawValuesTitlesAndLoading) {
  EXPECT_EQ(appIconRawValue(AppIcon::pixel), "onebit-dark");
  EXPECT_EQ(appIconTitle(AppIcon::braille), "VT dots");
  EXPECT_EQ(appIconChangeNotification("dev.orvane.Orvane"), "dev.orvane.Orvane.appIconDidChange");
  testing::TempFolder temp;
  const fs::path folder = temp.path;
  auto defaults = platform::UserDefaults::open("icons", folder);
  // Stored text is matched against raw values, not enumerator names: "onebit-dark" loads `pixel`,
  // while the text "pixel" matches nothing and falls back to `oneBit`, as does a stored integer.
  struct {
    platform::DefaultsValue stored;
    AppIcon expected;
  } cases[] = {{"onebit-dark", AppIcon::pixel}, {"pixel", AppIcon::oneBit}, {"", AppIcon::oneBit},
               {int64_t(3), AppIcon::oneBit},   {"braille", AppIcon::braille}};
  EXPECT_EQ(appIconLoad(defaults.get()), AppIcon::oneBit) << "nothing stored";
  for (const auto& c : cases) {
    defaults->set(kAppIconStorageKey, c.stored);
    EXPECT_EQ(appIconLoad(defaults.get()), c.expected);
  }
}

TEST(AppIcon, ArtworkMustBeAPngInTheAppIconsFolder) {
  testing::TempFolder temp;
  const fs::path folder = temp.path;
  fs::create_directories(fs::path(folder) / "AppIcons");
  // The array ends with the width and height fields and holds no image data, so the size expected
  // below can come only from the header.
  const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0,    0,   2,   0,   0,    0,    1,    0};
  std::ofstream(fs::path(folder) / "AppIcons/braille.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png), sizeof png);
  // The name fits but the content does not, so this file must be refused for what it holds.
  std::ofstream(fs::path(folder) / "AppIcons/colour-dark.png") << "not an image at all";
  auto image = appIconImage(AppIcon::braille, folder);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->artworkWidth, 512);
  EXPECT_EQ(image->artworkHeight, 256);
  EXPECT_FALSE(appIconImage(AppIcon::colourDark, folder));
  EXPECT_FALSE(appIconImage(AppIcon::oneBit, folder)) << "missing";

  // A header claiming more than the artwork ever has is refused before any
  // decoder sees it.
  for (auto [width, height, usable] : {std::tuple{4096u, 4096u, true}, {4097u, 1u, false}, {1u, 1u << 30, false}}) {
    unsigned char claiming[sizeof png];
    std::copy(std::begin(png), std::end(png), claiming);
    for (int i = 0; i < 4; ++i) {
      // Width goes to bytes 16 to 19 and height to 20 to 23, most significant byte first: 4097
      // becomes 0, 0, 16, 1. A side of 4096 is still usable, and one pixel more is refused even
      // when the other side is 1.
      claiming[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
      claiming[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // Opening the file again truncates it, so each round replaces the artwork of the round before.
    std::ofstream(fs::path(folder) / "AppIcons/braille.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(claiming), sizeof claiming);
    EXPECT_EQ(appIconImage(AppIcon::braille, folder).has_value(), usable) << width << "x" << height;
  }
}

// The notification comes first in every case. The default icon leads to a removal only where a
// custom icon is present, and another icon is set again when chosen by hand but left alone at
// launch if one is already there.
TEST(AppIcon, ApplyingPostsTheChoiceAndSetsOrClearsTheCustomIcon) {
  Images images;
  const fs::path bundle = "/opt/orvane";
  struct Case {
    const char* name;
    AppIcon icon;
    bool custom;
    bool atLaunch;
    Calls calls;
  } cases[] = {
      {"bundled, none present", AppIcon::oneBit, false, true, {"dev.orvane.Orvane.appIconDidChange onebit-light"}},
      {"bundled after another", AppIcon::oneBit, true, false,
       {"dev.orvane.Orvane.appIconDidChange onebit-light", "remove"}},
      {"present at launch", AppIcon::colourDark, true, true, {"dev.orvane.Orvane.appIconDidChange colour-dark"}},
      {"chosen again", AppIcon::colourDark, true, false,
       {"dev.orvane.Orvane.appIconDidChange colour-dark", "set x.png"}},
  };
  for (const Case& c : cases) {
    // A fresh desktop for each case keeps recorded calls and the `custom` flag from leaking into
    // the next one.
    Desktop desktop;
    desktop.custom = c.custom;
    EXPECT_TRUE(appIconApply(c.icon, images.loaded, bundle, c.atLaunch, desktop)) << c.name;
    EXPECT_EQ(desktop.calls, c.calls) << c.name;
  }
}

TEST(AppIcon, MissingArtworkAppliesNothingAndOtherFailuresAnswerFalse) {
  Images images;
  images.loaded[static_cast<size_t>(AppIcon::greenScreen)].reset();
  Desktop desktop;
  EXPECT_FALSE(appIconApply(AppIcon::greenScreen, images.loaded, "/opt/orvane", false, desktop));
  // Without artwork not even the notification goes out, so listeners do not hear of an icon that
  // was not applied.
  EXPECT_TRUE(desktop.calls.empty());

  // The same desktop can be reused because the first attempt recorded nothing.
  desktop.isBundle = false;
  EXPECT_FALSE(appIconApply(AppIcon::braille, images.loaded, "/opt/orvane", false, desktop));
  EXPECT_EQ(desktop.calls, Calls{"dev.orvane.Orvane.appIconDidChange braille"}) << "posted all the same";

  Desktop refusing;
  refusing.setFails = true;
  EXPECT_FALSE(appIconApply(AppIcon::braille, images.loaded, "/opt/orvane", false, refusing));
}

}  // namespace
}  // namespace orvane
