/*
 * Runs the icon loader against real files in a temporary folder: one good logo, one broken file
 * and one outside the icon folder. It checks what is cached, what is refused and what a scene gets
 * without a logo.
 */
#include "OrvaneApp/welcome/WelcomeProgramIcons.h"

#include <gtest/gtest.h>

#include <fstream>

#include "OrvaneApp/base/TempFolder_test_util.h"

namespace orvane {
namespace {

TEST(WelcomeProgramIconsTest, LoadsOnceAndCachesOnlySuccesses) {
  testing::TempFolder resources;
  std::filesystem::create_directories(resources.path / "SimpleIcons");
  std::ofstream(resources.path / "SimpleIcons" / "python.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  std::ofstream(resources.path / "SimpleIcons" / "broken.svg") << "not an image";
  // This file sits beside the icon folder, so "../secret" below names a file that exists and is
  // refused for its slash, not for being missing.
  std::ofstream(resources.path / "secret.svg") << "<svg/>";
  WelcomeProgramIcons icons(resources.path);

  auto python = icons.programIcon("python");
  ASSERT_TRUE(python);
  // Shared pointers compare by address, so this proves the same object came back, not just equal
  // text.
  EXPECT_EQ(icons.programIcon("python"), python) << "the cached image";
  for (const char* missing : {"", "swift", "broken", "../secret", ".hidden"}) {
    EXPECT_FALSE(icons.programIcon(missing)) << missing;
  }
  EXPECT_EQ(icons.cached(), 1u);

  // A file that appears later is found: failures are not cached.
  std::ofstream(resources.path / "SimpleIcons" / "swift.svg") << "<svg/>";
  EXPECT_TRUE(icons.programIcon("swift"));

  auto fallback = icons.draw("rust", "hammer", WelcomeDemo::hex(0xF05138), 22);
  // No rust.svg was written, so the symbol has to stand in.
  EXPECT_FALSE(fallback.logo);
  EXPECT_EQ(fallback.symbol, "hammer");
  EXPECT_EQ(fallback.color, WelcomeDemo::hex(0xF05138)) << "the symbol takes the same tint";
  EXPECT_TRUE(icons.draw("python", "terminal.fill", WelcomeDemo::Palette::text, 22).logo);
}

}  // namespace
}  // namespace orvane
