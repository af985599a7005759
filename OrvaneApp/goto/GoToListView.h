// The switcher's result list: one cell view per row, stacked top down at
// the row heights with 2 points between rows, and the selected row's
// highlight behind its cell. A press selects the row under the pointer
// when the row can be chosen; a double press chooses it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/View.h"

namespace orvane {

class GoToListView : public platform::View {
 public:
  static constexpr double kRowSpacing = 2;

  bool isFlipped() const override { return true; }

  void setRows(std::vector<std::shared_ptr<platform::View>> cells, std::vector<double> heights);
  const std::vector<std::shared_ptr<platform::View>>& cells() const { return cells_; }
  void setSelected(std::optional<size_t> row);
  std::optional<size_t> selected() const { return selected_; }
  // The frame of a row in the list's coordinates.
  platform::Rect rowRect(size_t row) const;
  std::optional<size_t> row(platform::Point point) const;
  double contentHeight() const;
  // As tall as its rows, in the scroll view that holds it.
  platform::Size sizeThatFits(platform::Size proposal) const override {
    return {proposal.width, contentHeight()};
  }

  // Screen readers read the list by this name, its rows as its items.
  std::string accessibilityLabel;
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::list, .label = accessibilityLabel};
  }

  std::function<bool(size_t)> shouldSelect;
  std::function<void(size_t)> onSelect;
  std::function<void()> onDoubleClick;
  // A press on a title, a note, an unavailable row or below the rows.
  std::function<void()> onMissedRow;

  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;
  void mouseDown(const platform::MouseEvent& event) override;

 private:
  std::vector<std::shared_ptr<platform::View>> cells_;
  std::vector<double> heights_;
  std::optional<size_t> selected_;
};

}  // namespace orvane
