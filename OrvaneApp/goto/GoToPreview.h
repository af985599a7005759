// The column beside the switcher's list that describes the selected row:
// a heading, a summary, a live miniature of the row's pane, labelled
// facts, the lines around a text match with the query marked, and a note.
// Each show replaces the whole content; a show without an item empties it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/goto/GoToItem.h"
#include "OrvaneApp/goto/GoToMiniature.h"
#include "OrvaneApp/ui/GoToText.h"
#include "platform/appkit/Accessibility.h"
#include "platform/appkit/View.h"

namespace orvane {

class GoToPreview : public platform::View {
 public:
  static constexpr double kInset = 14;
  static constexpr double kSpacing = 8;
  static constexpr double kTextWidth = 252;
  static constexpr double kValueWidth = 190;

  // The lines around a text match.
  struct Context {
    std::vector<std::string> before;
    std::string line;
    std::vector<std::string> after;
  };
  // One block of the column, top to bottom.
  struct Block {
    enum class Kind { heading, summary, miniature, details, context, note };
    Kind kind = Kind::heading;
    GoToText text;         // heading, summary, context (one text of all lines) and note
    int maximumLines = 0;  // 0: unlimited
    bool breaksAnywhere = false;  // lines break between any characters, not words
    std::vector<GoToItem::Detail> details;
  };

  explicit GoToPreview(GoToMiniature::Panes panes = {});
  bool isFlipped() const override { return true; }
  // Blocks top down, each text block on its lines; the miniature and the
  // details in their place.
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;

  void show(const std::optional<GoToItem>& item, const std::optional<std::string>& note = std::nullopt,
            const std::shared_ptr<platform::View>& pane = nullptr,
            const std::optional<Context>& context = std::nullopt, const std::string& query = {});

  const std::vector<Block>& blocks() const { return blocks_; }
  const std::string& titleText() const { return titleText_; }
  GoToMiniature& miniature() const { return *miniature_; }
  const std::string accessibilityLabel = "Preview";
  // A group a screen reader reads block by block: each text, and each
  // fact's label and value.
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::group, .label = accessibilityLabel};
  }
  std::vector<platform::AccessibilityElement> accessibilityElements() const override;

 private:
  std::vector<Block> blocks_;
  std::string titleText_;
  std::shared_ptr<GoToMiniature> miniature_;
};

}  // namespace orvane
