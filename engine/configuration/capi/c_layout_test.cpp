// The C interface's records have one layout in C and in C++, and it is the
// one the header promises for the values hosts read most.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/configuration/capi/layout_fields.h"
#include "engine/plinket.h"

extern "C" const size_t plinket_c_layout[];
extern "C" const size_t plinket_c_layout_count;

namespace {

#define PLINKET_CXX_SIZE(type) sizeof(type), alignof(type),
#define PLINKET_CXX_FIELD(type, field) offsetof(type, field),

TEST(CLayout, SameInCAndCxx) {
  std::vector<size_t> cxx = {PLINKET_LAYOUT_FIELDS(PLINKET_CXX_SIZE, PLINKET_CXX_FIELD)};
  ASSERT_EQ(plinket_c_layout_count, cxx.size());
  for (size_t i = 0; i < cxx.size(); ++i) EXPECT_EQ(plinket_c_layout[i], cxx[i]) << "entry " << i;
}

TEST(CLayout, NaturalAlignment) {
  EXPECT_EQ(sizeof(plinket_string_s), 24u);
  EXPECT_EQ(sizeof(plinket_input_trigger_s), 12u);
  EXPECT_EQ(offsetof(plinket_input_trigger_s, mods), 8u);
  EXPECT_EQ(sizeof(plinket_config_color_s), 3u);
  EXPECT_EQ(sizeof(plinket_config_palette_s), 768u);
  EXPECT_EQ(offsetof(plinket_config_palette_s, colors[8]), 24u);
  EXPECT_EQ(sizeof(plinket_config_path_s), 16u);
  EXPECT_EQ(sizeof(plinket_config_quick_terminal_size_s), 16u);
  EXPECT_EQ(sizeof(plinket_info_s), 24u);
}

}  // namespace
