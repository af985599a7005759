// The action and host records have one layout in C and C++, and the sizes
// the host relies on.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/plinket.h"
#include "engine/runtime/runtime_layout_fields.h"

extern "C" const size_t plinket_runtime_c_layout[];
extern "C" const size_t plinket_runtime_c_layout_count;

namespace {

#define PLINKET_CXX_SIZE(type) sizeof(type), alignof(type),
#define PLINKET_CXX_FIELD(type, field) offsetof(type, field),

TEST(RuntimeCLayout, SameInCAndCxx) {
  std::vector<size_t> cxx = {PLINKET_RUNTIME_LAYOUT_FIELDS(PLINKET_CXX_SIZE, PLINKET_CXX_FIELD)};
  ASSERT_EQ(plinket_runtime_c_layout_count, cxx.size());
  for (size_t i = 0; i < cxx.size(); ++i) EXPECT_EQ(plinket_runtime_c_layout[i], cxx[i]) << "entry " << i;
}

TEST(RuntimeCLayout, RecordsAsTheHostReadsThem) {
  EXPECT_EQ(offsetof(plinket_action_s, action), 8u);
  EXPECT_EQ(offsetof(plinket_action_command_finished_s, duration_ns), 8u);
  EXPECT_EQ(offsetof(plinket_action_open_url_s, url), 8u);
  EXPECT_EQ(offsetof(plinket_action_key_sequence_s, trigger), 4u);
  EXPECT_EQ(offsetof(plinket_host_runtime_s, close_surface_cb), 7 * sizeof(void*));
  EXPECT_EQ(PLINKET_ACTION_PROGRAM_STATUS + 1, PLINKET_ACTION_TAG_COUNT);
}

TEST(RuntimeCLayout, ClipboardRecordsAsTheHostReadsThem) {
  EXPECT_EQ(sizeof(plinket_clipboard_content_s), 3 * sizeof(void*));
  EXPECT_EQ(offsetof(plinket_clipboard_content_s, len), 2 * sizeof(void*));
  EXPECT_EQ(offsetof(plinket_clipboard_confirm_s, text), 4 * sizeof(void*));
  EXPECT_EQ(offsetof(plinket_clipboard_confirm_s, named), 5 * sizeof(void*));
  EXPECT_EQ(sizeof(plinket_clipboard_confirm_s), 6 * sizeof(void*));
  EXPECT_EQ(offsetof(plinket_clipboard_complete_s, confirmed), 4 * sizeof(void*));
  EXPECT_EQ(offsetof(plinket_clipboard_complete_s, remember), 4 * sizeof(void*) + 1);
  EXPECT_EQ(sizeof(plinket_clipboard_complete_s), 5 * sizeof(void*));
}

}  // namespace
