/*
 * Turns one switcher item into the pieces of a row and paints them. configure stores the item, the
 * query and the icons, then compose fills the icon, title, second line and accessories from them,
 * and draw paints what compose left behind. The split lets the composed state be inspected without
 * a drawing context. Colours and images depend on the appearance, so a change of it, noticed by
 * setDark or by draw itself, composes again. Accessories are laid out from the right edge inwards,
 * and the text gets the width that remains.
 */
#include "OrvaneApp/goto/GoToCell.h"

#include "OrvaneApp/base/TerminalStyledText.h"
#include "OrvaneApp/goto/GoToRecents.h"
#include "OrvaneApp/goto/GoToSearch.h"
#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "OrvaneApp/ui/PaneIconDrawing.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/SymbolNames.h"

namespace orvane {
namespace {

using Face = GoToText::Face;
using Weight = GoToText::Weight;
using Colour = GoToText::Colour;

// Symbols show at 15 points in the 22-point icon box.
constexpr double kSymbolSize = 15;
// The side, in points, of each small icon at the right that stands for something the row holds.
constexpr double kInsideSize = 15;

// Drops the fourth component, the opacity, which the drawing calls below take as a separate
// argument.
PaneIcon::Colour rgb(const GoToRGBA& colour) { return {colour[0], colour[1], colour[2]}; }

// A square of `side` centred in the box.
platform::Rect centred(const platform::Rect& box, double side) {
  // A 15-point square in a 22-point box that starts at 6 begins at 17 - 7.5 = 9.5.
  return {{box.midX() - side / 2, box.midY() - side / 2}, {side, side}};
}

// Tinted images (symbols) only shrink to the box; the others fill it.
platform::Rect fitted(const PaneImage& image, const platform::Rect& box, bool tinted) {
  // A tinted symbol of 18 points keeps its size in a 22-point box, and one of 30 is cut to 22. An
  // untinted image, or one that is not a symbol, gets the whole box.
  const auto* symbol = std::get_if<PaneImage::Symbol>(&image.content);
  if (!tinted || symbol == nullptr) return box;
  return centred(box, std::min(symbol->pointSize, box.size.width));
}

// The signs for Control, Option, Shift and Command. No one of them is the start of another, so
// their order here does not affect the split.
constexpr std::string_view kModifierGlyphs[] = {"\u2303", "\u2325", "\u21e7", "\u2318"};

// The text in runs of `font`, with each range drawn as `marked` makes it.
template <typename Mark>
void appendMarked(GoToText& out, const std::string& text, const std::vector<platform::TextRange>& ranges,
                  GoToText::Font font, Colour colour, Mark marked) {
  // The byte offset up to which text has been written. Ranges count in the caller's units and are
  // converted to UTF-8 bytes before cutting, so a character of several bytes is not split.
  size_t at = 0;
  for (const platform::TextRange& range : ranges) {
    // A range that overlaps the previous one is cut to its unwritten part, and one wholly covered
    // is skipped, so no text appears twice. Ranges must therefore come in ascending order: one
    // that lies before text already written would lose its mark.
    const size_t start = std::max(at, terminalUtf8Offset(text, range.location));
    const size_t end = terminalUtf8Offset(text, range.location + range.length);
    if (end <= start) continue;
    if (start > at) out.append(text.substr(at, start - at), font, colour);
    out.runs.push_back(marked(text.substr(start, end - start)));
    at = end;
  }
  if (at < text.size()) out.append(text.substr(at), font, colour);
}

// A remembered search is also of kind text but carries the recents prefix in its id; it is drawn
// like an ordinary row, not as a line of terminal output.
bool isTextResult(const GoToItem& item) {
  return item.kind == GoToItem::Kind::text && !item.id.starts_with(GoToRecents::textPrefix);
}

}  // namespace

GoToCell::GoToCell(SymbolExists symbolExists) : symbolExists_(std::move(symbolExists)) {}

// A symbol named by the item wins over the one for its kind. The return after the switch covers a
// value outside the enumeration.
std::string GoToCell::symbol(const GoToItem& item) {
  if (!item.symbol.empty()) return item.symbol;
  switch (item.kind) {
    case GoToItem::Kind::pane:
      return "rectangle";
    case GoToItem::Kind::workspace:
      return "square.stack";
    case GoToItem::Kind::command:
      return "command";
    case GoToItem::Kind::text:
      return "text.alignleft";
  }
  return "command";
}

std::vector<std::string> GoToCell::keys(const std::string& shortcut) {
  std::vector<std::string> out;
  std::string_view rest = shortcut;
  for (bool found = true; found && !rest.empty();) {
    found = false;
    for (std::string_view glyph : kModifierGlyphs) {
      if (!rest.starts_with(glyph)) continue;
      out.emplace_back(glyph);
      rest.remove_prefix(glyph.size());
      found = true;
      break;
    }
  }
  if (!rest.empty()) out.emplace_back(rest);
  return out;
}

// Replaces everything the row was showing, so a cell can be reused for another item without
// keeping its icon or accessories.
void GoToCell::configure(const GoToItem& item, const std::string& query, std::optional<PaneIcon> icon,
                         std::vector<PaneIcon> inside) {
  entry_ = item;
  query_ = query;
  programIcon_ = std::move(icon);
  inside_ = std::move(inside);
  redraw();
}

void GoToCell::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  redraw();
}

void GoToCell::redraw() {
  // Before the first configure there is no item to compose from. setDark can be called that early:
  // it stores the appearance, and configure uses it later.
  if (!entry_) return;
  compose();
  setNeedsDisplay();
}

// Each step resets the members it fills, so composing again does not depend on the previous
// result. A disabled item gets one colour for title and details alike.
void GoToCell::compose() {
  const GoToItem& e = *entry_;
  const Colour titleColour = e.enabled ? Colour::label : Colour::disabled;
  const Colour secondary = e.enabled ? Colour::secondary : Colour::disabled;
  drawIcon(e, secondary);
  drawTitle(e, titleColour, secondary);
  drawGroup(e, secondary);
  drawTrailing(e, secondary);
  accessibilityLabel_ = e.spoken();
}

// Sets either the program image or the symbol name and clears the other, because showsIcon reports
// true if either is present.
void GoToCell::drawIcon(const GoToItem& e, Colour) {
  if (programIcon_) {
    showsProgramIcon_ = true;
    programImage_ = programIcon_->image(dark_);
    iconSymbol_.clear();
    return;
  }
  showsProgramIcon_ = false;
  programImage_ = nullptr;
  iconSymbol_ = symbol(e);
  // The name is tested after the default for the kind has been applied, so that default can fall
  // back to "command" too. The caller's predicate, when given, replaces the desktop's lookup.
  const bool exists =
      symbolExists_ ? symbolExists_(iconSymbol_) : platform::symbolIconName(iconSymbol_).has_value();
  if (!exists) iconSymbol_ = "command";
}

void GoToCell::drawTitle(const GoToItem& e, Colour titleColour, Colour secondary) {
  title_ = {};
  if (isTextResult(e)) {
    // Lines of terminal output keep a monospaced face, and their matches are painted black on a
    // find highlight, as opposed to the bold used for other rows.
    const GoToText::Font font{Face::monospaced, 12, Weight::regular};
    appendMarked(title_, e.title, GoToSearch::occurrences(query_, e.title), font, titleColour,
                 [&](std::string piece) {
                   return GoToText::Run{std::move(piece), font, Colour::black, 0, true};
                 });
  } else {
    const GoToText::Font font{Face::system, 13, Weight::regular};
    appendMarked(
        title_, e.title, GoToSearch::emphasis(e.title, query_), font, titleColour, [&](std::string piece) {
          // The match keeps the title's own colour, so a disabled row stays dim where it is bold.
          return GoToText::Run{std::move(piece), {Face::system, 13, Weight::bold}, titleColour, 0, false};
        });
  }
  if (!e.tag.empty()) {
    title_.append("  " + e.tag, {Face::monospaced, 11, Weight::regular},
                  e.enabled ? Colour::accent : secondary);
  }
  // A command's subtitle goes here because drawGroup leaves it out; a command without a path thus
  // has a single line.
  if (e.kind == GoToItem::Kind::command && !e.subtitle.empty()) {
    title_.append("   " + e.subtitle, {Face::system, 11, Weight::regular},
                  e.enabled ? Colour::tertiary : secondary);
  }
}

void GoToCell::drawGroup(const GoToItem& e, Colour secondary) {
  const GoToText::Font style{Face::system, 11, Weight::regular};
  group_ = {};
  if (e.kind != GoToItem::Kind::command && !e.subtitle.empty()) group_.append(e.subtitle, style, secondary);
  if (!e.path.empty()) {
    // The separator is added when something already stands before it, so a lone path or a lone
    // "Unavailable" has no leading dot.
    if (!group_.empty()) group_.append(" \u00b7 ", style, secondary);
    group_.append(e.path, {Face::monospaced, 10.5, Weight::regular}, secondary);
  }
  if (!e.enabled && e.kind != GoToItem::Kind::command) {
    group_.append(group_.empty() ? "Unavailable" : " \u00b7 Unavailable", style, secondary);
  }
}

void GoToCell::drawTrailing(const GoToItem& e, Colour secondary) {
  // Without this, each redraw would append a second set to the accessories already there.
  trailing_.clear();
  const auto label = [](std::string text, GoToText::Font font, Colour colour, int resistance,
                        double kern = 0) {
    Accessory accessory;
    accessory.text.append(std::move(text), font, colour, kern);
    accessory.compressionResistance = resistance;
    return accessory;
  };
  // With seven icons five are shown, and the label after them reads "+2".
  insideCount_ = std::min(inside_.size(), insideLimit);
  for (size_t i = 0; i < insideCount_; ++i) {
    Accessory icon;
    icon.kind = Accessory::Kind::icon;
    icon.icon = inside_[i];
    // Worked out for the appearance at composing time and stored, which is one reason a change of
    // appearance has to compose again.
    icon.tint = PaneIcon::tint(inside_[i], dark_, rgb(goToColour(secondary, dark_)), std::nullopt);
    trailing_.push_back(std::move(icon));
  }
  const GoToText::Font small{Face::system, 11.5, Weight::regular};
  if (inside_.size() > insideLimit) {
    trailing_.push_back(label("+" + std::to_string(inside_.size() - insideLimit), small, secondary, 1000));
  }
  if (!e.place.empty()) {
    // The place is the label that may give way: its resistance is 250 against 1000 for the others,
    // and it is the one with a maximum width.
    trailing_.push_back(label(e.place, small, secondary, 250));
    trailing_.back().maximumWidth = placeWidth;
  }
  if (!e.window.empty())
    trailing_.push_back(label(e.window, small, e.enabled ? Colour::tertiary : secondary, 1000));
  if (!e.accessory.empty()) {
    const GoToText::Font font{Face::system, 12.5, Weight::regular};
    if (e.kind == GoToItem::Kind::command) {
      // Glyph keys are spaced apart; a chord in words ("Ctrl+Shift+F"),
      // as the live shortcuts read here, is not.
      const std::vector<std::string> split = keys(e.accessory);
      std::string joined;
      for (const std::string& key : split) joined += key;
      trailing_.push_back(label(joined, font, secondary, 1000, split.size() > 1 ? 1.5 : 0));
    } else {
      trailing_.push_back(label(e.accessory, font, secondary, 1000));
    }
  }
  // Must stay the last accessory: draw starts from the end of the list, so the dot takes the place
  // at the right edge that currentDotFrame computes on its own.
  if (e.isCurrent) {
    Accessory dot;
    dot.kind = Accessory::Kind::dot;
    trailing_.push_back(std::move(dot));
  }
}

std::optional<platform::Rect> GoToCell::currentDotFrame() const {
  if (!entry_ || !entry_->isCurrent) return std::nullopt;
  // In a row of 400 by 44 the dot starts at 400 - 8 - 7 = 385 and at (44 - 7) / 2 = 18.5. The 8 is
  // the same right margin that draw starts from; the two must change together, or the tooltip and
  // the layout part from the dot.
  const platform::Size size = bounds().size;
  return platform::Rect{{size.width - 8 - GoToCurrentDot::kSize, (size.height - GoToCurrentDot::kSize) / 2},
                        {GoToCurrentDot::kSize, GoToCurrentDot::kSize}};
}

std::string GoToCell::toolTipAt(platform::Point point) const {
  const std::optional<platform::Rect> dot = currentDotFrame();
  return dot && dot->contains(point) ? GoToCurrentDot::toolTip : "";
}

void GoToCurrentDot::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const platform::Rect b = bounds();
  // A corner radius of half the width makes the square view a circle.
  goToFillRounded(cr, b, b.size.width / 2, GoToText::Colour::green, 1, false);
}

// Reads the item without a check, so it may be called only once one is configured; draw returns
// earlier when there is none.
void GoToCell::drawIconImage(cairo_t* cr, const platform::Rect& box) const {
  const GoToRGBA secondary = goToColour(entry_->enabled ? Colour::secondary : Colour::disabled, dark_);
  if (showsProgramIcon_) {
    if (programImage_ == nullptr) return;
    // A tinted icon takes the row's secondary colour and its opacity; an icon without a tint is
    // drawn in its own colours at full opacity.
    const std::optional<PaneIcon::Colour> tint = PaneIcon::tint(*programIcon_, dark_, rgb(secondary), std::nullopt);
    PaneIconDrawing::draw(cr, *programImage_, fitted(*programImage_, box, programIcon_->tinted), tint,
                          tint ? secondary[3] : 1);
    return;
  }
  if (iconSymbol_.empty()) return;
  const PaneImage shown{PaneImage::Symbol{iconSymbol_, kSymbolSize}};
  PaneIconDrawing::draw(cr, shown, centred(box, kSymbolSize), rgb(secondary), secondary[3]);
}

// The icon, the text, the accessories and the dot, each where the layout
// puts it.
void GoToCell::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || !entry_) return;
  const bool dark = goToIsDark(*this);
  // The appearance changed since the last redraw: the images follow it.
  if (dark != dark_) {
    // Composes without asking for another display, since the new pieces are painted in this very
    // pass.
    dark_ = dark;
    compose();
  }
  const platform::Rect b = bounds();
  drawIconImage(cr, {{kIconLeading, (b.size.height - kIconSize) / 2}, {kIconSize, kIconSize}});
  // The right edge still free. It moves left by each accessory's width and a gap of 6: in a
  // 400-point row the dot covers 385 to 392, and the next accessory ends at 379.
  double right = b.size.width - 8;
  for (auto it = trailing_.rbegin(); it != trailing_.rend(); ++it) {
    if (it->kind == Accessory::Kind::dot) {
      right -= GoToCurrentDot::kSize;
      // The frame is present here because a dot accessory is composed only for a current item, the
      // same condition currentDotFrame tests.
      goToFillRounded(cr, *currentDotFrame(), GoToCurrentDot::kSize / 2, GoToText::Colour::green, 1, dark);
    } else if (it->kind == Accessory::Kind::icon) {
      // The space is taken before the image is looked up, so an icon without an image leaves a gap
      // rather than shifting its neighbours.
      right -= kInsideSize;
      if (const PaneIcon::Image& image = it->icon.image(dark)) {
        const GoToRGBA secondary = goToColour(Colour::secondary, dark);
        PaneIconDrawing::draw(cr, *image, {{right, (b.size.height - kInsideSize) / 2}, {kInsideSize, kInsideSize}},
                              it->tint, it->tint ? secondary[3] : 1);
      }
    } else {
      double width = goToMeasure(it->text).width;
      // Narrows the label to its limit; a shorter text keeps its measured width.
      if (it->maximumWidth) width = std::min(width, *it->maximumWidth);
      right -= width;
      goToDrawText(cr, it->text, {{right, 0}, {width, b.size.height}}, dark);
    }
    right -= 6;
  }
  // Without accessories a 400-point row leaves 392 - 12 - 36 = 344 for the text. When the
  // accessories use up the row, the width stops at zero instead of going negative.
  const double width = std::max(0.0, right - 12 - kLabelsLeading);
  if (groupHidden()) {
    goToDrawText(cr, title_, {{kLabelsLeading, 0}, {width, b.size.height}}, dark);
    return;
  }
  const double titleHeight = goToMeasure(title_).height;
  const double groupHeight = goToMeasure(group_).height;
  // Centres both lines as one block with 2 points between them: heights of 16 and 14 in a 44-point
  // row put the title at 6 and the second line at 24.
  const double top = (b.size.height - titleHeight - 2 - groupHeight) / 2;
  goToDrawText(cr, title_, {{kLabelsLeading, top}, {width, titleHeight}}, dark);
  goToDrawText(cr, group_, {{kLabelsLeading, top + titleHeight + 2}, {width, groupHeight}}, dark);
}
}  // namespace orvane
