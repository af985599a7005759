/*
 * Tests the domain reader on real files in a temporary folder, each test with its own. The XDG
 * folder rules are tested here too; they take their values as arguments, so no environment
 * variable has to be changed.
 */
#include "dock-tile-plugin/UserDefaults.h"

#include <gtest/gtest.h>

#include "dock-tile-plugin/TemporaryFolder.h"
#include "dock-tile-plugin/XdgFolders.h"

namespace orvane::docktile {
namespace {

TEST(UserDefaultsTest, ReadsTheDomainFileOfTheSuite) {
  TemporaryFolder config;
  config.write("orvane/dev.orvane.Orvane.json", R"({"appIcon": {"string": "braille"}, "n": {"integer": 3}})");
  // A second domain with another value for the same key shows that the suite name picks the file.
  config.write("orvane/other.json", R"({"appIcon": {"string": "colour-dark"}})");
  auto defaults = UserDefaults::open("dev.orvane.Orvane", config.path());
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->string("appIcon"), "braille");
  // The key is there but holds an integer, which is not turned into text.
  EXPECT_EQ(defaults->string("n"), std::nullopt);
  EXPECT_EQ(defaults->string("missing"), std::nullopt);
}

TEST(UserDefaultsTest, RefusesSuiteNamesThatAreNoFileName) {
  TemporaryFolder config;
  config.write("orvane/x.json", R"({"appIcon": {"string": "braille"}})");
  // This is where "../x" would lead from the orvane folder, so that name is refused although a
  // file is there.
  config.write("x.json", R"({"appIcon": {"string": "braille"}})");
  // The last name states its length, 3, because the literal alone would end at the nul and become
  // the acceptable name "x".
  for (std::string_view name :
       {std::string_view(""), std::string_view("."), std::string_view(".."), std::string_view("../x"),
        std::string_view("a/x"), std::string_view("x\0y", 3)}) {
    EXPECT_FALSE(UserDefaults::open(name, config.path())) << name;
  }
}

TEST(UserDefaultsTest, OpensAnUnusableFileAsAnEmptyDomain) {
  TemporaryFolder config;
  // A folder under a domain file's name: the path exists but is not a regular file.
  std::filesystem::create_directories(config.path() / "orvane" / "folder.json");
  // One mebibyte over the reader's limit of eight.
  config.write("orvane/big.json", std::string(9 * 1024 * 1024, ' '));
  for (const char* name : {"absent", "folder", "big"}) {
    auto defaults = UserDefaults::open(name, config.path());
    ASSERT_TRUE(defaults) << name;
    EXPECT_EQ(defaults->string("appIcon"), std::nullopt);
  }
}

TEST(XdgFoldersTest, UseTheVariableOnlyWhenItIsAbsolute) {
  struct Case {
    const char* value;
    const char* home;
    std::optional<std::filesystem::path> config;
    std::optional<std::filesystem::path> data;
  };
  const Case cases[] = {
      {"/x/conf", "/home/u", "/x/conf", "/x/conf"},
      {nullptr, "/home/u", "/home/u/.config", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.config", "/home/u/.local/share"},
      {"relative", "/home/u", "/home/u/.config", "/home/u/.local/share"},
      {nullptr, nullptr, std::nullopt, std::nullopt},
      {nullptr, "relative", std::nullopt, std::nullopt},
  };
  // Each value stands in turn for both variables, so an absolute one gives the same folder twice
  // and only the fallbacks differ.
  for (const auto& c : cases) {
    // Streaming a null pointer as text is undefined, hence the word for an unset variable.
    EXPECT_EQ(configHome(c.value, c.home), c.config) << (c.value ? c.value : "unset");
    EXPECT_EQ(dataHome(c.value, c.home), c.data) << (c.value ? c.value : "unset");
  }
}

}  // namespace
}  // namespace orvane::docktile
