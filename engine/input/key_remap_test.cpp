/*
 * Feeds remap values through the parser into a fresh fixture, then checks the stored entries, the
 * source mask and the effect on an event's modifiers. Entries are compared as text in map order,
 * so a change of order fails as well as a change of content.
 */
#include "engine/input/key_remap.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/config/values/test_arena.h"

namespace plinket::input {
namespace {

// The entries as source>target in order, then the mask.
std::string remap_text(const KeyRemap& remap) {
  std::string out;
  for (uint32_t i = 0; i < remap.entries.count; ++i) {
    // The width of 5 counts the "0x", which leaves three hex digits, enough for the side bits up
    // to 0x200.
    out += fmt::format("{:#05x}>{:#05x} ", terminal::indexed_map_keys(remap.entries)[i],
                       terminal::indexed_map_values(remap.entries)[i]);
  }
  return out + fmt::format("mask {:#05x}", remap.mask);
}

struct RemapFixture {
  config::TestArena arena;
  KeyRemap remap;

  explicit RemapFixture(std::initializer_list<std::string_view> values) {
    // Values are parsed into one remap in turn, so a later value meets the entries of the earlier
    // ones.
    for (std::string_view v : values) EXPECT_TRUE(key_remap_parse(remap, arena.allocator, v)) << v;
  }
};

// A generic source fills two entries, left before right: ctrl gives 0x002 and 0x082, and mask
// 0x222 has bit 1 for the modifier, 5 for its left key and 9 for its right. A repeated source
// keeps its place and takes the new target, as 0x002 does when left_ctrl=shift follows ctrl=super.
TEST(KeyRemap, ValuesPutTheseEntries) {
  struct Case {
    std::initializer_list<std::string_view> values;
    std::string_view remap;
  } cases[] = {
      {{"ctrl=super"}, "0x002>0x008 0x082>0x008 mask 0x222"},
      {{"left_ctrl=right_alt"}, "0x002>0x104 mask 0x022"},
      {{"right_cmd=opt"}, "0x208>0x004 mask 0x808"},
      {{"control=option"}, "0x002>0x004 0x082>0x004 mask 0x222"},
      {{"_ctrl=alt"}, "0x002>0x004 0x082>0x004 mask 0x222"},
      {{"shift=command"}, "0x001>0x008 0x041>0x008 mask 0x111"},
      {{"ctrl=super", "ctrl=alt"}, "0x002>0x004 0x082>0x004 mask 0x222"},
      {{"ctrl=super", "alt=ctrl", "left_ctrl=shift"}, "0x002>0x001 0x082>0x008 0x004>0x002 0x104>0x002 mask 0x666"},
      {{"ctrl=super", ""}, "mask 0x000"},
  };
  for (const Case& c : cases) {
    RemapFixture f(c.values);
    EXPECT_EQ(remap_text(f.remap), c.remap) << *c.values.begin();
  }
  RemapFixture f{"ctrl=super"};
  EXPECT_EQ(key_remap_get_index(f.remap, 0x082), 1u);
  // Super is only a target here, and the index looks up sources.
  EXPECT_FALSE(key_remap_get_index(f.remap, 0x008));
  EXPECT_TRUE(key_remap_parse(f.remap, f.arena.allocator, std::nullopt));
  EXPECT_EQ(remap_text(f.remap), "mask 0x000");
}

TEST(KeyRemap, MalformedValuesChangeNothing) {
  for (std::string_view value : {"ctrl", "ctrl=", "=ctrl", "ctrl = super", "middle_ctrl=alt", "ctrl=hyper", "Ctrl=alt"}) {
    RemapFixture f{"alt=super"};
    EXPECT_EQ(key_remap_parse(f.remap, f.arena.allocator, value).error(), Error::InvalidValue) << value;
    EXPECT_EQ(remap_text(f.remap), "0x004>0x008 0x104>0x008 mask 0x444") << value;
  }
  // The alias parser's own error is InvalidMod; inside a whole value the same name gives
  // InvalidValue.
  EXPECT_EQ(modifier_alias_parse("middle_ctrl").error(), Error::InvalidMod);
}

// With ctrl=super and alt=ctrl, Ctrl+Alt becomes Super+Alt: the first match ends the search, so
// Alt stays.
TEST(KeyRemap, OneRemapAppliesToAnEvent) {
  struct Case {
    std::initializer_list<std::string_view> values;
    Mods in, out;
  } cases[] = {
      {{"ctrl=super"}, kModCtrl, kModSuper},
      {{"ctrl=super"}, kModCtrl | kModSideCtrl, kModSuper},
      {{"left_ctrl=alt"}, kModCtrl | kModSideCtrl, kModCtrl | kModSideCtrl},
      {{"left_ctrl=alt"}, kModCtrl | kModShift, kModAlt | kModShift},
      {{"right_ctrl=right_alt"}, kModCtrl | kModSideCtrl, kModAlt | kModSideAlt},
      {{"ctrl=super", "alt=ctrl"}, kModCtrl | kModAlt, kModSuper | kModAlt},
      {{"ctrl=super", "alt=ctrl"}, kModAlt, kModCtrl},
      {{"ctrl=super"}, kModShift | kModCapsLock, kModShift | kModCapsLock},
  };
  for (const Case& c : cases) {
    RemapFixture f(c.values);
    EXPECT_EQ(key_remap_apply(f.remap, c.in), c.out) << *c.values.begin() << " on " << c.in;
  }
}

}  // namespace
}  // namespace plinket::input
