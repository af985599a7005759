#include "platform/appkit/ToolTip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/appkit/View.h"

namespace orvane::platform {
namespace {

// Names a tip over its left half only.
class TipView : public View {
 public:
  TipView(Rect frame, std::string tip) : View(frame), tip_(std::move(tip)) {}
  std::string toolTipAt(Point point) const override { return point.x < bounds().size.width / 2 ? tip_ : ""; }

 private:
  std::string tip_;
};

TEST(ToolTip, TheFrontMostViewNamingATipAtThePointGivesItOverItsBounds) {
  View content(makeRect(0, 0, 200, 100));
  auto row = std::make_shared<TipView>(makeRect(0, 50, 200, 50), "row");
  auto icon = std::make_shared<TipView>(makeRect(100, 0, 40, 50), "icon");
  auto plain = std::make_shared<View>(makeRect(20, 10, 20, 20));
  content.addSubview(row);
  row->addSubview(icon);
  row->addSubview(plain);

  struct Case {
    Point at;
    std::optional<ToolTip> tip;
  };
  const Case cases[] = {
      {{110, 60}, ToolTip{"icon", makeRect(100, 50, 40, 50)}},
      // The icon's right half names none: the row's is not there either.
      {{130, 60}, std::nullopt},
      // A plain view leaves it to its superview.
      {{25, 65}, ToolTip{"row", makeRect(0, 50, 200, 50)}},
      {{25, 20}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(toolTipAt(content, c.at), c.tip) << c.at.x << "," << c.at.y;
}

}  // namespace
}  // namespace orvane::platform
