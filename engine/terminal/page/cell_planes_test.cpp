/*
 * Checks the plane layout byte by byte against a copy of the input, then that joining restores it,
 * for counts below, at and above whole runs.
 */
#include "engine/terminal/page/cell_planes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace plinket::terminal {
namespace cell_planes_test {

TEST(CellPlanes, ARunBecomesItsPlanesAndJoinsBackWithTheTailUntouched) {
  for (size_t count :
       {size_t{0}, size_t{1}, kCellPlaneRun - 1, kCellPlaneRun, kCellPlaneRun + 3, 5 * kCellPlaneRun}) {
    SCOPED_TRACE(count);
    // Seeding with the count gives the same bytes on each run of the test.
    std::mt19937 rng{uint32_t(count)};
    std::vector<uint8_t> cells(count * 8);
    for (uint8_t& byte : cells) byte = uint8_t(rng());
    const std::vector<uint8_t> before = cells;
    cell_planes_split(cells.data(), count);
    // For 259 cells this is 256, leaving a tail of 3 cells or 24 bytes.
    const size_t whole = count / kCellPlaneRun * kCellPlaneRun;
    for (size_t cell = 0; cell < whole; ++cell) {
      const size_t run = cell / kCellPlaneRun * kCellPlaneRun * 8;
      for (size_t byte = 0; byte < 8; ++byte) {
        // With 1280 cells, byte 2 of cell 300 moves from 2402 to 2048 + 2 * 256 + 44 = 2604.
        ASSERT_EQ(cells[run + byte * kCellPlaneRun + cell % kCellPlaneRun], before[cell * 8 + byte])
            << "cell " << cell << " byte " << byte;
      }
    }
    EXPECT_TRUE(std::equal(cells.begin() + long(whole * 8), cells.end(), before.begin() + long(whole * 8)));
    cell_planes_join(cells.data(), count);
    EXPECT_EQ(cells, before);
  }
}

}  // namespace cell_planes_test
}  // namespace plinket::terminal
