/*
 * Checks path splitting on doubled and trailing slashes, on the root, on bare names and on empty
 * text.
 */
#include "engine/base/path.h"

#include <gtest/gtest.h>

namespace plinket {
namespace {

TEST(PathTest, ParentDir) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> parent;
  };
  const Case cases[] = {
      {"/usr/bin/sh", "/usr/bin"}, {"/usr/bin/", "/usr"}, {"/usr//bin", "/usr"},
      {"/usr", "/"},               {"/", std::nullopt},   {"///", std::nullopt},
      {"name", std::nullopt},      {"", std::nullopt},    {"a/b", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(path_parent_dir(c.path), c.parent) << c.path;
}

TEST(PathTest, LastComponent) {
  EXPECT_EQ(path_last_component("/Applications/Orvane.app/Contents/MacOS/"), "MacOS");
  EXPECT_EQ(path_last_component("MacOS"), "MacOS");
  // The root keeps its one slash when trailing slashes are dropped, and nothing follows that
  // slash, so its last component is empty.
  EXPECT_EQ(path_last_component("/"), "");
}

}  // namespace
}  // namespace plinket
