// Declarative view building: an owner describes its content as a tree of
// elements (each a view class, how to make one, and how to bring one up to
// date), and a stack view keeps its subviews in line with its elements.
// An element that matches a subview of the last description (same key,
// same class) updates that view instead of replacing it, so a text field
// being edited keeps its widget, its focus and its insertion point across
// every rebuild. A stack lays its items out along one axis, top-down.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/appkit/View.h"

typedef struct _cairo cairo_t;

namespace orvane::platform {

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  static EdgeInsets all(double inset) { return {inset, inset, inset, inset}; }
  static EdgeInsets symmetric(double horizontal, double vertical) { return {vertical, horizontal, vertical, horizontal}; }
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// How one item sits in its stack.
struct StackItem {
  enum class Align { inherit, leading, center, trailing, fill };
  std::optional<double> width;
  std::optional<double> height;
  double minHeight = 0;
  // Along a row, without a width: at least this wide, and as wide as its
  // content where that is wider.
  double minWidth = 0;
  // Takes its share of the free length along a horizontal stack, or the
  // whole width across a vertical one.
  bool flexible = false;
  Align align = Align::inherit;
  EdgeInsets margin;
  // Takes its share of the free height of a vertical stack of a given
  // height, with the spacers.
  bool grows = false;
  friend bool operator==(const StackItem&, const StackItem&) = default;
};

struct Element {
  std::string key;  // among its siblings; the position among views of its class when empty
  std::type_index type = typeid(void);
  std::function<std::shared_ptr<View>()> make;
  std::function<void(View&)> update;
  StackItem item;

  // An element of view class V, made with `make` (V's default constructor
  // when none) and brought up to date with `update`.
  template <class V>
  static Element of(std::string key, std::function<void(V&)> update = {}, std::function<std::shared_ptr<V>()> make = {}) {
    Element e;
    e.key = std::move(key);
    e.type = typeid(V);
    e.make = make ? std::function<std::shared_ptr<View>()>([make] { return make(); })
                  : std::function<std::shared_ptr<View>()>([] { return std::make_shared<V>(); });
    if (update) e.update = [update](View& view) { update(static_cast<V&>(view)); };
    return e;
  }
  Element&& with(StackItem placement) && {
    item = placement;
    return std::move(*this);
  }
};

class StackView : public View {
 public:
  // A grid holds rows of as many columns of at least `minColumnWidth`,
  // `spacing` apart both ways, as its width has room for; each item fills
  // its cell's width.
  enum class Axis { vertical, horizontal, grid };
  enum class Alignment { leading, center, trailing, fill };
  // The card of a settings pane, a tinted fill, or nothing.
  struct Background {
    enum class Kind { none, card, fill, outline } kind = Kind::none;
    double red = 0, green = 0, blue = 0, alpha = 0;  // fill or outline
    double cornerRadius = 0;
    // A fill's 1-point line of the same colour around it, at this opacity
    // (0: none).
    double lineAlpha = 0;
    friend bool operator==(const Background&, const Background&) = default;
  };
  struct Style {
    Axis axis = Axis::vertical;
    double spacing = 0;
    Alignment alignment = Alignment::leading;
    EdgeInsets insets;
    double minLength = 0;  // across: a row's least height
    double minColumnWidth = 0;  // a grid's
    Background background;
    friend bool operator==(const Style&, const Style&) = default;
  };

  StackView();
  explicit StackView(Style style);

  const Style& style() const { return style_; }
  void setStyle(const Style& style);
  // Brings the subviews in line with `elements`, in order.
  void setElements(const std::vector<Element>& elements);
  // The views of the items, in the elements' order.
  std::vector<View*> arrangedSubviews() const;

  bool isFlipped() const override { return true; }
  Size sizeThatFits(Size proposal) const override;
  void layout() override;
  void draw(const Rect& dirtyRect) override;

  // How many columns of at least `minimum`, `spacing` apart, fit in
  // `width`; at least one.
  static size_t gridColumns(double width, double minimum, double spacing);
  // An element of a stack with these children.
  static Element element(std::string key, Style style, std::vector<Element> children);
  // A settings pane's card in `box`, in the desktop's appearance, as the
  // desktop's widgets on it are drawn.
  static void drawCard(cairo_t* cr, const Rect& box, double cornerRadius);

 private:
  struct Slot {
    std::string key;
    std::type_index type;
    std::shared_ptr<View> view;
    StackItem item;
  };
  // The items' frames in a stack of `size`; a height of infinity
  // measures. The second is the length the items need along the axis and
  // the widest or tallest of them across it.
  std::pair<std::vector<Rect>, Size> place(Size size) const;
  std::pair<std::vector<Rect>, Size> placeGrid(double innerWidth, const std::vector<bool>& shown) const;
  Alignment alignmentOf(const StackItem& item) const;

  Style style_;
  std::vector<Slot> slots_;
};

// Free length along a stack, at least `minimum`.
class SpacerView final : public View {
 public:
  static Element element(double minimum = 0);
  double minimum = 0;
};

// A hairline across (in a vertical stack) or along a stack.
class DividerView final : public View {
 public:
  static Element element(std::string key = {}, EdgeInsets margin = {});
  bool isFlipped() const override { return true; }
  Size sizeThatFits(Size proposal) const override;
  void draw(const Rect& dirtyRect) override;
};

// Elements for a vertical and a horizontal stack.
inline Element vstack(std::string key, StackView::Style style, std::vector<Element> children) {
  style.axis = StackView::Axis::vertical;
  return StackView::element(std::move(key), style, std::move(children));
}
inline Element grid(std::string key, StackView::Style style, std::vector<Element> children) {
  style.axis = StackView::Axis::grid;
  return StackView::element(std::move(key), style, std::move(children));
}
inline Element hstack(std::string key, StackView::Style style, std::vector<Element> children) {
  style.axis = StackView::Axis::horizontal;
  return StackView::element(std::move(key), style, std::move(children));
}

}  // namespace orvane::platform
