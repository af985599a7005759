// What the benchmark command's tests share: the log lines a test caused
// (system-log target only, through a recording sink), data files in a
// temporary folder and what a report wrote to standard error.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "pkg/macos/os_log.h"

namespace plinket::bench {

// Standard error goes to a file from construction until `text()`.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    char path[] = "/tmp/plinket-bench-stderr-XXXXXX";
    file_ = mkstemp(path);
    unlink(path);
    saved_ = dup(STDERR_FILENO);
    dup2(file_, STDERR_FILENO);
  }
  ~StderrCapture() {
    restore();
    close(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Restores standard error; everything written meanwhile.
  std::string text() {
    restore();
    std::string out;
    char buffer[4096];
    ssize_t n;
    lseek(file_, 0, SEEK_SET);
    while ((n = read(file_, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  int file_ = -1;
  int saved_ = -1;
};

class BenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kMacos};
    log_reset_handle_for_tests();
    macos::os_log_set_sink(record_line, &lines_);
    char folder[] = "/tmp/plinket-bench-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    macos::os_log_set_sink(nullptr, nullptr);
    log_reset_handle_for_tests();
    global_state().log_destinations = saved_;
    for (const std::string& path : files_) std::remove(path.c_str());
    rmdir(folder_.c_str());
  }

  // A file of `bytes` in the test's folder; its path.
  std::string data_file(std::string_view bytes) {
    std::string path = folder_ + "/data" + std::to_string(files_.size());
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    files_.push_back(path);
    return path;
  }
  std::string missing_file() const { return folder_ + "/missing"; }

  // The logged messages, each as "scope: message".
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  static void record_line(void* ctx, std::string_view, std::string_view, uint8_t, std::string_view message) {
    static_cast<std::vector<std::string>*>(ctx)->emplace_back(message);
  }

  std::vector<std::string> lines_;
  std::vector<std::string> files_;
  std::string folder_;
  LogDestinations saved_;
};

// A benchmark context made from a failing allocator, released after each
// test, which must give back every byte.
template <typename Context, void (*Destroy)(const Allocator&, Context*)>
class BenchContextTest : public BenchTest {
 protected:
  void TearDown() override {
    release();
    EXPECT_EQ(allocator_.live_bytes, 0u);
    BenchTest::TearDown();
  }
  void release() {
    if (bench_ != nullptr) Destroy(allocator_.allocator(), bench_);
    bench_ = nullptr;
  }

  FailingAllocator allocator_;
  Context* bench_ = nullptr;
};

}  // namespace plinket::bench
