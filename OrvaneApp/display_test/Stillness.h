// Whether a window is still, from successive captures of its pixels: the
// same twice in a row, all but the places where status rings keep moving.
// A ring turns while its command runs, throbs while it waits, for as long
// as that lasts; a test that waits for a still window means the rest of it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace orvane::testing {

class Stillness {
 public:
  // A rectangle of a capture's pixels, its right and bottom edges outside.
  struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // Whether the two overlap, or lie within `gap` pixels of each other.
    bool near(const Box& other, int gap) const {
      return left < other.right + gap && other.left < right + gap && top < other.bottom + gap &&
             other.top < bottom + gap;
    }
    bool within(const Box& other) const {
      return left >= other.left && top >= other.top && right <= other.right && bottom <= other.bottom;
    }
    void take(const Box& other) {
      left = std::min(left, other.left);
      top = std::min(top, other.top);
      right = std::max(right, other.right);
      bottom = std::max(bottom, other.bottom);
    }
    friend bool operator==(const Box&, const Box&) = default;
  };

  // A ring keeps changing a box no wider than this: 16 points at twice the
  // scale, shaken.
  static constexpr int kRingBox = 40;
  // More places moving at once than this is not rings.
  static constexpr size_t kMostRings = 8;
  // How many successive changes ring places are found from.
  static constexpr size_t kRingChanges = 6;

  // Takes the next capture, of `width` pixels a row; whether the window is
  // still now. A capture of one colour throughout is a window not drawn
  // yet: never still.
  bool still(std::vector<unsigned long> now, int width) {
    const bool drawn = std::adjacent_find(now.begin(), now.end(), std::not_equal_to<>()) != now.end();
    if (drawn && now == last_) return true;
    std::optional<std::vector<Box>> move;
    if (drawn) move = changes(last_, now, width);
    last_ = std::move(now);
    if (!move) {
      moves_.clear();
      return false;
    }
    moves_.push_back(std::move(*move));
    if (moves_.size() > kRingChanges) moves_.pop_front();
    if (moves_.size() < kRingChanges) return false;
    std::vector<Box> rings = ringPlaces(moves_);
    if (rings.empty() || !allWithin(moves_.back(), rings)) return false;
    rings_ = std::move(rings);
    return true;
  }

  // Where rings move, once still() found them moving and nothing else.
  const std::vector<Box>& rings() const { return rings_; }

  // The places where two captures of `width` pixels a row differ, changes a
  // few pixels apart joined; none when more pixels differ than rings could
  // change.
  static std::optional<std::vector<Box>> changes(const std::vector<unsigned long>& a,
                                                 const std::vector<unsigned long>& b, int width) {
    if (width <= 0 || a.size() != b.size()) return std::nullopt;
    std::vector<Box> boxes;
    size_t changed = 0;
    const size_t rows = a.size() / size_t(width);
    for (size_t y = 0; y < rows; ++y) {
      const auto row = std::ptrdiff_t(y * size_t(width));
      // Whole rows first: the tests build unoptimised.
      if (std::equal(a.begin() + row, a.begin() + row + width, b.begin() + row)) continue;
      for (int x = 0; x < width; ++x) {
        if (a[size_t(row + x)] == b[size_t(row + x)]) continue;
        if (++changed > kMostRings * kRingBox * kRingBox) return std::nullopt;
        const Box pixel{x, int(y), x + 1, int(y) + 1};
        auto home = std::find_if(boxes.begin(), boxes.end(), [&](const Box& box) { return box.near(pixel, kNear); });
        if (home != boxes.end()) {
          home->take(pixel);
        } else if (boxes.size() < 4 * kMostRings) {
          boxes.push_back(pixel);
        } else {
          return std::nullopt;
        }
      }
    }
    join(boxes, kNear);
    return boxes;
  }

  static bool allWithin(const std::vector<Box>& boxes, const std::vector<Box>& places) {
    return std::all_of(boxes.begin(), boxes.end(), [&](const Box& box) {
      return std::any_of(places.begin(), places.end(), [&](const Box& place) { return box.within(place); });
    });
  }

 private:
  // Changes this close together belong to one place.
  static constexpr int kNear = 3;

  // Boxes within `gap` pixels of each other joined, until no two are.
  static void join(std::vector<Box>& boxes, int gap) {
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t i = 0; i < boxes.size() && !joined; ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          if (!boxes[i].near(boxes[j], gap)) continue;
          boxes[i].take(boxes[j]);
          boxes.erase(boxes.begin() + std::ptrdiff_t(j));
          joined = true;
          break;
        }
      }
    }
  }

  // The places where rings move, from the changes between successive
  // captures: a place no larger than a ring, round (as tall as wide), that
  // changed in every change but one at most (a throb's turn, a frame late
  // on a loaded machine). Text that arrives changes its place once, a thing
  // that travels changes new places, an entrance ends: none of them is
  // taken for a ring.
  static std::vector<Box> ringPlaces(const std::deque<std::vector<Box>>& moves) {
    std::vector<Box> places;
    for (const std::vector<Box>& move : moves) places.insert(places.end(), move.begin(), move.end());
    join(places, 0);
    std::erase_if(places, [&](const Box& place) {
      const int longer = std::max(place.width(), place.height());
      if (longer > kRingBox || std::abs(place.width() - place.height()) > longer / 3 + 2) return true;
      const auto changedThere = [&](const std::vector<Box>& move) {
        return std::any_of(move.begin(), move.end(), [&](const Box& box) { return box.near(place, 0); });
      };
      return std::count_if(moves.begin(), moves.end(), changedThere) + 1 < std::ptrdiff_t(moves.size());
    });
    if (places.size() > kMostRings) places.clear();
    return places;
  }

  std::vector<unsigned long> last_;
  std::deque<std::vector<Box>> moves_;
  std::vector<Box> rings_;
};

}  // namespace orvane::testing
