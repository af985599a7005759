/*
 * Checks the two ways of removing a name by the order they leave behind, and home_dir by its
 * results for a set, an overlong and an absent HOME.
 */
#include "engine/base/env_map.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/base/passwd.h"

namespace plinket {
namespace {

// Joins the names without a separator, which stays readable because the tests use one-letter
// names.
std::string names(const EnvMap& map) {
  std::string out;
  for (const auto& [name, value] : map.entries) out += name;
  return out;
}

TEST(EnvMapTest, RemovalKeepsOrUnsettlesTheOrder) {
  EnvMap map{{{"A", "1"}, {"B", ""}, {"C", "3"}, {"D", "4"}}};
  env_map_remove(map, "B");
  EXPECT_EQ(names(map), "ACD");
  env_map_remove(map, "absent");
  EXPECT_EQ(names(map), "ACD");
  // D, the last entry, moves into A's place, so "ACD" becomes "DC" and not "CD".
  env_map_remove_unordered(map, "A");
  EXPECT_EQ(names(map), "DC");
  env_map_remove_unordered(map, "C");
  EXPECT_EQ(names(map), "D");
  env_map_remove_unordered(map, "D");
  EXPECT_TRUE(map.entries.empty());
}

TEST(EnvMapTest, HomeDirPrefersTheMapAndFitsTheBuffer) {
  std::array<char, kHomeDirBufferSize> buffer;
  // A HOME that is set but empty counts as an answer and yields an empty string.
  auto empty = home_dir(EnvMap{{{"HOME", ""}}}, buffer);
  ASSERT_TRUE(empty && *empty);
  EXPECT_EQ(**empty, "");
  auto exact = home_dir(EnvMap{{{"HOME", std::string(1024, 'h')}}}, buffer);
  ASSERT_TRUE(exact && *exact);
  EXPECT_EQ((*exact)->size(), 1024u);
  // One character more than the longest accepted length must fail, not be cut short.
  auto over = home_dir(EnvMap{{{"HOME", std::string(1025, 'h')}}}, buffer);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error(), Error::BufferTooSmall);
  auto entry = passwd_lookup();
  ASSERT_TRUE(entry.has_value());
  auto account = home_dir(EnvMap{}, buffer);
  ASSERT_TRUE(account.has_value());
  // Only the presence of a home is compared, so the test also holds for an account without one.
  EXPECT_EQ(account->has_value(), entry->home.has_value());
}

}  // namespace
}  // namespace plinket
