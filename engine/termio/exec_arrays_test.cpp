#include "engine/termio/exec_arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::termio {
namespace {

std::vector<std::string> texts(std::span<char*> pointers) {
  std::vector<std::string> out;
  for (char* p : pointers) out.push_back(p == nullptr ? "(null)" : p);
  return out;
}

using Strings = std::vector<std::string>;

TEST(ExecArraysTest, CandidatesFollowThePathOrArgumentZero) {
  const std::string long_path = "/a:" + std::string(1021, 'd') + ":/b";
  struct Case {
    std::string_view program;
    std::optional<std::string_view> path;
    Strings candidates;
    bool name_too_long;
  };
  const Case cases[] = {
      {"sh", std::nullopt, {"/usr/local/bin/sh", "/bin//sh", "/usr/bin/sh"}, false},
      {"sh", "/a::/b:", {"/a/sh", "/b/sh"}, false},
      {"./run", "/a", {"./run"}, false},
      {"/bin/sh", "/a", {"/bin/sh"}, false},
      {"sh", long_path, {"/a/sh"}, true},
  };
  for (const Case& c : cases) {
    std::string_view args[] = {c.program};
    FailingAllocator allocator;
    auto arrays = exec_arrays_build(allocator.allocator(), args, nullptr, {}, c.path);
    ASSERT_TRUE(arrays);
    EXPECT_EQ(texts(arrays->candidates), c.candidates) << c.program;
    EXPECT_EQ(arrays->name_too_long, c.name_too_long) << c.program;
    exec_arrays_free(allocator.allocator(), *arrays);
    EXPECT_EQ(allocator.live_bytes, 0u);
  }
}

TEST(ExecArraysTest, ArraysEndWithNullAndKeepTheMapOrder) {
  std::string_view args[] = {"/bin/sh", "-c", "exit 3"};
  EnvMap map{{{"B", "2"}, {"A", "x=y"}, {"EMPTY", ""}}};
  FailingAllocator allocator;
  auto arrays = exec_arrays_build(allocator.allocator(), args, &map, {}, std::nullopt);
  ASSERT_TRUE(arrays);
  EXPECT_EQ(texts(arrays->argv), (Strings{"/bin/sh", "-c", "exit 3", "(null)"}));
  EXPECT_EQ(texts(arrays->envp), (Strings{"B=2", "A=x=y", "EMPTY=", "(null)"}));
  exec_arrays_free(allocator.allocator(), *arrays);

  char first[] = "ENGINE=1";
  char* engine[] = {first};
  arrays = exec_arrays_build(allocator.allocator(), args, nullptr, engine, std::nullopt);
  ASSERT_TRUE(arrays);
  EXPECT_EQ(texts(arrays->envp), (Strings{"ENGINE=1", "(null)"}));
  exec_arrays_free(allocator.allocator(), *arrays);
  EXPECT_EQ(allocator.live_bytes, 0u);

  allocator.fail_index = allocator.allocations;
  EXPECT_EQ(exec_arrays_build(allocator.allocator(), args, &map, {}, std::nullopt).error(), Error::OutOfMemory);
}

TEST(ExecArraysTest, EnginePathIsTheEnginesOwn) {
  char a[] = "PATHX=/no", b[] = "PATH=/yes:/too";
  char* environment[] = {a, b};
  EXPECT_EQ(exec_engine_path(environment), "/yes:/too");
  EXPECT_EQ(exec_engine_path({}), std::nullopt);
}

}  // namespace
}  // namespace plinket::termio
