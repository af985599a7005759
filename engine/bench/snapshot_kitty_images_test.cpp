/*
 * Checks that the snapshot benchmark's set-up puts images into the terminal and into the encoded
 * snapshot, and tests the pixel patterns, the generator's seeding and the base64 encoder on their
 * own. A fixture test sets image_path_ if it uses a file, calls prepare, then looks at the
 * terminal through bench_. TearDown destroys the benchmark and expects its allocator to hold
 * nothing.
 */
#include "engine/bench/snapshot_kitty_images.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"
#include "engine/bench/kitty_pattern.h"
#include "engine/bench/terminal_snapshot_benchmark.h"

namespace plinket::bench {
namespace {

class SnapshotKittyImagesTest : public BenchTest {
 protected:
  void TearDown() override {
    if (bench_ != nullptr) terminal_snapshot_bench_destroy(allocator_.allocator(), bench_);
    // Counted after the destroy, so memory the benchmark did not give back shows here.
    EXPECT_EQ(allocator_.live_bytes, 0u);
    BenchTest::TearDown();
  }

  // Prepares the benchmark with `images` images; the set-up's result.
  Result<void> prepare(uint32_t images, uint32_t width = 16, uint32_t height = 8) {
    TerminalSnapshotOptions o;
    o.kitty_images = images;
    o.kitty_width = width;
    o.kitty_height = height;
    o.kitty_image.value = image_path_;
    bench_ = *terminal_snapshot_bench_create(allocator_.allocator(), o);
    return snapshot_bench_setup(bench_);
  }

  // Reads through bench_, so prepare must have run first.
  uint32_t stored() { return bench_->terminal.active->images.images.count; }

  FailingAllocator allocator_;
  TerminalSnapshotBench* bench_ = nullptr;
  std::optional<std::string_view> image_path_;
};

TEST_F(SnapshotKittyImagesTest, GeneratedImagesAreStoredAndTheSnapshotCarriesThem) {
  ASSERT_TRUE(prepare(3));
  EXPECT_EQ(stored(), 3u);
  EXPECT_TRUE(lines().empty());
  // std::get throws if the scan returned its uint16_t alternative, so the test fails there instead
  // of reading a report that is not present.
  std::variant<SnapshotReport, uint16_t> scanned = snapshot_report_scan(bench_->encoded.bytes());
  const SnapshotReport& report = std::get<SnapshotReport>(scanned);
  EXPECT_GT(report.records[7] + report.records[8], 0u);  // kitty image storage or payload records
  // Eight rows of placement and eight line feeds per image: the cursor is below the third.
  EXPECT_EQ(bench_->terminal.active->cursor.y, 23);
}

TEST_F(SnapshotKittyImagesTest, ImagesLargerThanOneChunk) {
  ASSERT_TRUE(prepare(2, 64, 64));  // 16384 bytes: 21848 base64 characters, 6 chunks
  EXPECT_EQ(stored(), 2u);
}

TEST_F(SnapshotKittyImagesTest, NoPixelsMeansNoCommandsAndAWarning) {
  // A width of 0 leaves 0 * 8 pixels to send, yet the set-up still succeeds; the shortfall appears
  // as a single log line.
  ASSERT_TRUE(prepare(2, 0, 8));
  EXPECT_EQ(stored(), 0u);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "terminal-snapshot-bench: only 0 kitty images were stored");
}

TEST_F(SnapshotKittyImagesTest, AFileThatIsNotPngIsRefusedButTheSetUpGoesOn) {
  // image_path_ is a view into this string, so the string must outlive the prepare call.
  const std::string path = data_file("not a png");
  image_path_ = path;
  ASSERT_TRUE(prepare(2));
  EXPECT_EQ(stored(), 0u);
  ASSERT_FALSE(lines().empty());
  // The last line is compared because other lines may be logged before it.
  EXPECT_EQ(lines().back(), "terminal-snapshot-bench: only 0 kitty images were stored");
}

TEST(KittyPattern, SameSeedSamePixelsAndFlatIsOneColour) {
  for (KittyPattern pattern :
       {KittyPattern::flat, KittyPattern::gradient, KittyPattern::textured, KittyPattern::noise}) {
    std::vector<uint8_t> a(8 * 4 * 4), b(8 * 4 * 4), c(8 * 4 * 4);
    kitty_pattern_fill(a, 8, 4, pattern, 5);
    kitty_pattern_fill(b, 8, 4, pattern, 5);
    kitty_pattern_fill(c, 8, 4, pattern, 6);
    EXPECT_EQ(a, b) << int(pattern);
    // Even the flat pattern must change with the seed, so its colour has to depend on it.
    EXPECT_NE(a, c) << int(pattern);
  }
  std::vector<uint8_t> flat(3 * 2 * 4);
  kitty_pattern_fill(flat, 3, 2, KittyPattern::flat, 0);
  // Byte i must equal the same channel of the first pixel: byte 9 is compared with byte 1.
  for (size_t i = 4; i < flat.size(); ++i) EXPECT_EQ(flat[i], flat[i % 4]);
  EXPECT_EQ(flat[3], 255);
}

TEST(KittyPattern, SplitMixSeedingMatchesThePublishedGenerator) {
  // SplitMix64 from 0 gives 0xE220A8397B1DCDAF first.
  Xoshiro256 rng = xoshiro256_seeded(0);
  EXPECT_EQ(rng.s[0], 0xE220A8397B1DCDAFu);
  // The generator's output is checked for repeatability, not against a fixed value.
  const uint64_t first = xoshiro256_next(rng);
  Xoshiro256 again = xoshiro256_seeded(0);
  EXPECT_EQ(xoshiro256_next(again), first);
}

TEST(BenchBase64, EncodesWithPadding) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    // Three input bytes become four characters, rounded up: "fo" gives (2 + 2) / 3 * 4 = 4, and
    // empty input gives 0. The '?' filler is not a base64 character, so a position left unwritten
    // fails the comparison.
    std::string out((c.in.size() + 2) / 3 * 4, '?');
    bench_base64_encode({reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size()},
                        {out.data(), out.size()});
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
}  // namespace plinket::bench
