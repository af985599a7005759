// The help slide: the menu bar with the Help menu, and the help window with
// its home page of topics and its search results.
#include <cairo.h>
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawingParts.h"
#include "OrvaneApp/welcome/WelcomeDemoPictures.h"
#include "OrvaneApp/welcome/WelcomeHelpScene.h"

namespace orvane {

using namespace welcome_drawing;
using HelpScene = WelcomeHelpScene;

// Picks the shape by name and draws it in fractions of r, half the box's shorter side, so the same
// glyph fits a 14 or a 16 unit box. Outline shapes leave their path for the shared stroke at the
// end; filled shapes fill first, change the source colour, then leave their inner marks for that
// same stroke. A new branch must follow this pattern.
void welcome_drawing::symbol(cairo_t* cr, std::string_view name, const Rect& box, Color color) {
  const double s = std::min(box.size.width, box.size.height);
  const Point c{box.midX(), box.midY()};
  cairo_save(cr);
  D::setColor(cr, color);
  // Line weight follows the size but stops at 1.2: a 14 unit box gets about 1.56, while a box
  // under 10.8 would otherwise get hairlines.
  cairo_set_line_width(cr, std::max(1.2, s / 9));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // cairo_save does not cover the current path, so a path left by earlier drawing would be stroked
  // together with the symbol.
  cairo_new_path(cr);
  const double r = s / 2;
  if (name == "magnifyingglass") {
    // The lens sits up and left of centre to leave room for the handle. Its rim crosses the
    // diagonal at about -0.15 + 0.55 * 0.707 = 0.24 r, which is where the handle starts.
    circlePath(cr, {c.x - r * 0.15, c.y - r * 0.15}, r * 0.55);
    cairo_move_to(cr, c.x + r * 0.25, c.y + r * 0.25);
    cairo_line_to(cr, c.x + r * 0.8, c.y + r * 0.8);
  } else if (name == "chevron.left" || name == "chevron.right" || name == "chevron.down") {
    // d mirrors the sideways chevrons: the tip lies at c.x + 0.25 r for the right one and at c.x -
    // 0.25 r for the left one.
    const double d = name == "chevron.left" ? -1 : 1;
    if (name == "chevron.down") {
      cairo_move_to(cr, c.x - r * 0.5, c.y - r * 0.25);
      cairo_line_to(cr, c.x, c.y + r * 0.25);
      cairo_line_to(cr, c.x + r * 0.5, c.y - r * 0.25);
    } else {
      cairo_move_to(cr, c.x - d * r * 0.25, c.y - r * 0.5);
      cairo_line_to(cr, c.x + d * r * 0.25, c.y);
      cairo_line_to(cr, c.x - d * r * 0.25, c.y + r * 0.5);
    }
  } else if (name == "house") {
    cairo_move_to(cr, c.x - r * 0.7, c.y - r * 0.05);
    cairo_line_to(cr, c.x, c.y - r * 0.7);
    cairo_line_to(cr, c.x + r * 0.7, c.y - r * 0.05);
    cairo_move_to(cr, c.x - r * 0.5, c.y - r * 0.2);
    cairo_line_to(cr, c.x - r * 0.5, c.y + r * 0.65);
    cairo_line_to(cr, c.x + r * 0.5, c.y + r * 0.65);
    cairo_line_to(cr, c.x + r * 0.5, c.y - r * 0.2);
  } else if (name == "sidebar.left") {
    platform::GraphicsContext::addRoundedRect(cr, {{c.x - r * 0.75, c.y - r * 0.6}, {r * 1.5, r * 1.2}}, r * 0.2);
    cairo_move_to(cr, c.x - r * 0.25, c.y - r * 0.6);
    cairo_line_to(cr, c.x - r * 0.25, c.y + r * 0.6);
  } else if (name == "checkmark") {
    cairo_move_to(cr, c.x - r * 0.55, c.y);
    cairo_line_to(cr, c.x - r * 0.15, c.y + r * 0.45);
    cairo_line_to(cr, c.x + r * 0.6, c.y - r * 0.5);
  } else if (name == "xmark.circle.fill") {
    circlePath(cr, c, r * 0.8);
    // Filling also clears the path, so the cross built next is stroked alone, in translucent black
    // over the disc.
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_move_to(cr, c.x - r * 0.3, c.y - r * 0.3);
    cairo_line_to(cr, c.x + r * 0.3, c.y + r * 0.3);
    cairo_move_to(cr, c.x + r * 0.3, c.y - r * 0.3);
    cairo_line_to(cr, c.x - r * 0.3, c.y + r * 0.3);
  } else if (name == "info.circle") {
    circlePath(cr, c, r * 0.8);
    cairo_move_to(cr, c.x, c.y - r * 0.1);
    cairo_line_to(cr, c.x, c.y + r * 0.4);
    // The ring and stem are stroked here because the dot after them is filled. The fill leaves no
    // path, so the shared stroke at the end adds nothing for this symbol.
    cairo_stroke(cr);
    circlePath(cr, {c.x, c.y - r * 0.38}, r * 0.08);
    cairo_fill(cr);
  } else if (name == "checkmark.square.fill") {
    platform::GraphicsContext::addRoundedRect(cr, box.insetBy(s * 0.1, s * 0.1), s * 0.2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, c.x - r * 0.4, c.y);
    cairo_line_to(cr, c.x - r * 0.1, c.y + r * 0.35);
    cairo_line_to(cr, c.x + r * 0.45, c.y - r * 0.35);
  } else if (name == "chevron.up.chevron.down") {
    cairo_move_to(cr, c.x - r * 0.35, c.y - r * 0.15);
    cairo_line_to(cr, c.x, c.y - r * 0.5);
    cairo_line_to(cr, c.x + r * 0.35, c.y - r * 0.15);
    cairo_move_to(cr, c.x - r * 0.35, c.y + r * 0.15);
    cairo_line_to(cr, c.x, c.y + r * 0.5);
    cairo_line_to(cr, c.x + r * 0.35, c.y + r * 0.15);
  } else if (name == "terminal.fill" || name == "apple.terminal.fill") {
    platform::GraphicsContext::addRoundedRect(cr, {{c.x - r * 0.85, c.y - r * 0.7}, {r * 1.7, r * 1.4}}, r * 0.22);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
    cairo_move_to(cr, c.x - r * 0.5, c.y - r * 0.3);
    cairo_line_to(cr, c.x - r * 0.2, c.y);
    cairo_line_to(cr, c.x - r * 0.5, c.y + r * 0.3);
    cairo_move_to(cr, c.x, c.y + r * 0.35);
    cairo_line_to(cr, c.x + r * 0.45, c.y + r * 0.35);
  } else if (name == "cylinder.fill") {
    // The scale applies only while the unit circle is added to the path and is undone before
    // painting. The new sub-path keeps cairo_arc from joining the circle to the previous point
    // with a line.
    auto ellipse = [&](double y) {
      cairo_save(cr);
      cairo_translate(cr, c.x, y);
      cairo_scale(cr, r * 0.7, r * 0.25);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
    };
    ellipse(c.y - r * 0.5);
    ellipse(c.y + r * 0.5);
    cairo_rectangle(cr, c.x - r * 0.7, c.y - r * 0.5, r * 1.4, r);
    // The body rectangle overlaps half of each ellipse. All three outlines run the same way round,
    // so the winding rule fills their union, where the even-odd rule would cut holes in the
    // overlaps.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    // The lid's front edge.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, std::max(1.0, s / 14));
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y - r * 0.5);
    cairo_scale(cr, r * 0.7, r * 0.25);
    // With y pointing down, angles from 0 to pi trace the lower half of the lid. Trimming 0.15
    // radians at both ends keeps the line short of the sides. The scale is restored before the
    // stroke, so the pen is not squashed.
    cairo_arc(cr, 0, 0, 1, 0.15, M_PI - 0.15);
    cairo_restore(cr);
  } else {
    // A name with no branch above still shows something: a plain rounded outline.
    platform::GraphicsContext::addRoundedRect(cr, box.insetBy(s * 0.2, s * 0.2), s * 0.15);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

namespace {

// One topic card: title above its one-line detail.
void topicCard(cairo_t* cr, const Rect& card, std::string_view title, std::string_view detail) {
  D::fillRect(cr, card, {1, 1, 1, 0.05}, 8);
  ClipTo clip(cr, card, 8);
  // The detail line is placed from the title's measured height, so the two cannot overlap if the
  // font's metrics differ.
  const Size head = D::text(cr, {card.minX() + 10, card.minY() + 7}, title, {13, true}, Palette::blue);
  D::text(cr, {card.minX() + 10, card.minY() + 7 + head.height + 3}, detail, {11}, Palette::secondary);
}

double cardHeight() {
  // Must agree with the spacing in topicCard: 7 above the title, 3 between the lines and 7 below
  // make the 3 and the 14. It is measured once, on the first call, and kept.
  static const double height = D::measure("M", {13, true}).height + 3 + D::measure("M", {11}).height + 14;
  return height;
}

constexpr std::array<std::string_view, 2> gridHeadings{"Work with terminals", "Remote work and automation"};
// Shared by helpWindow and by the two layout functions below, so drawn text and computed card
// positions start from the same edges. The page begins at 62.
constexpr double pageLeft = 60, pageTop = 56 + 6;
// Constant text, whatever the scene's query holds. helpSearch measures the same string in the same
// font to place the first result under it.
constexpr std::string_view resultsTitle = "Results for \u201Cagent\u201D";
constexpr D::Font resultsTitleFont{24, true};

void helpWindow(cairo_t* cr, const WelcomeDemoFrame::Help& help) {
  const HelpScene::Frame& f = help.scene;
  const Rect window{{0, 0}, WelcomeDemo::stage};
  D::fillRect(cr, window, Palette::window);
  // The toolbar, 56 high.
  const double bar = 28;
  // x walks along the toolbar: 18 for the sidebar button, 60 for the arrows, then 60 + 66 + 12 =
  // 138 for the house.
  double x = 18;
  D::windowButtons(cr, bar);
  D::fillCircle(cr, {x + 15, bar}, 30, Palette::field);
  symbol(cr, "sidebar.left", {{x + 7, bar - 8}, {16, 16}}, Palette::text);
  x += 30 + 12;
  // The width reads as padding, chevron, gap, chevron, padding, 66 in all. The second chevron
  // therefore starts 28 after the first.
  const Rect arrows{{x, bar - 15}, {12 + 14 + 14 + 14 + 12, 30}};
  D::fillRect(cr, arrows, Palette::field, 15);
  symbol(cr, "chevron.left", {{x + 12, bar - 7}, {14, 14}}, Palette::text);
  symbol(cr, "chevron.right", {{x + 12 + 28, bar - 7}, {14, 14}}, Palette::secondary);
  x += arrows.size.width + 12;
  D::fillCircle(cr, {x + 15, bar}, 30, Palette::field);
  symbol(cr, "house", {{x + 7, bar - 8}, {16, 16}}, Palette::text);
  // The field and the result cards come from the layout function, not from numbers here, so other
  // users of that layout see the same places.
  const D::HelpSearch search = D::helpSearch();
  const Rect field = search.field;
  D::fillRect(cr, field, Palette::field, 15);
  withOpacity(cr, f.focusRing, field, [&] { strokeInside(cr, field, 15, 2.5, kAccent); });
  symbol(cr, "magnifyingglass", {{field.minX() + 10, bar - 7}, {14, 14}}, Palette::secondary);
  const Font query{13};
  const std::string_view shown = f.query.empty() ? "Search" : f.query;
  D::text(cr, {field.minX() + 30, bar - D::measure(shown, query).height / 2}, shown, query,
          f.query.empty() ? Palette::secondary : Palette::text);

  // The page.
  const double left = pageLeft, width = window.size.width - 2 * pageLeft;
  double y = pageTop;
  if (f.showResults) {
    D::text(cr, {left, y}, resultsTitle, resultsTitleFont, Palette::text);
    // resultCount lets results appear a few at a time, and the second test keeps a larger count
    // from running past the laid out cards.
    for (size_t i = 0; i < f.resultCount && i < search.results.size(); ++i) {
      const Rect card = search.results[i];
      // Painted before the text so that the tint lies beneath it.
      if (i == 0 && f.firstResultHighlighted) D::fillRect(cr, card, faded(kAccent, 0.18), 8);
      const Size head =
          D::text(cr, {left + 10, card.minY() + 10}, HelpScene::results[i].first, {15, true}, Palette::blue);
      D::text(cr, {left + 10, card.minY() + 10 + head.height + 3}, HelpScene::results[i].second, {12},
              Palette::secondary);
    }
    // The results replace the home page, so nothing below is drawn while they show.
    return;
  }
  // helpHome measures this same title at the same size to find the first card's top; change both
  // together.
  D::text(cr, {left, y}, "Orvane Help", {26, true}, Palette::text);
  const D::HelpHome home = D::helpHome();
  topicCard(cr, {{left, home.firstCardTop}, {width, cardHeight()}}, "Get more out of Orvane",
            "Set up SSH, clickable file listings, and your coding agent.");
  // k selects the heading and the card rectangles and must match the order in helpHome: 0 for
  // topics, 1 for remoteTopics. Both card arrays and opacity arrays are taken generically, so
  // their sizes may differ.
  const auto grid = [&](size_t k, const auto& cards, const auto& opacity) {
    D::text(cr, {left, home.headingTops[k]}, gridHeadings[k], {17, true}, Palette::text);
    const auto cardAt = [&](size_t i) { return home.cards[k][i]; };
    // The cards lie apart.
    withOpacityRuns(
        cr, cards.size(), [&](size_t i) { return opacity[i]; }, cardAt,
        [&](size_t i) { topicCard(cr, cardAt(i), cards[i].first, cards[i].second); });
  };
  grid(0, HelpScene::topics, help.topicOpacity);
  grid(1, HelpScene::remoteTopics, help.remoteTopicOpacity);
}

// Everything the help window shows.
std::string helpWindowKey(const WelcomeDemoFrame::Help& help) {
  const HelpScene::Frame& f = help.scene;
  // Names the picture by the state helpWindow reads, so a new input there belongs here too. The
  // window's own opacity and scale and the menu's state are left out because helpDemo applies them
  // outside the picture.
  std::string key = fmt::format("help window {} {} {} {} {}", f.query, f.focusRing, f.showResults,
                                f.resultCount, f.firstResultHighlighted);
  // Fading cards change the picture, so each card's opacity is part of the key.
  for (double opacity : help.topicOpacity) key += fmt::format(" {}", opacity);
  for (double opacity : help.remoteTopicOpacity) key += fmt::format(" {}", opacity);
  return key;
}

}  // namespace

WelcomeDemoDrawing::HelpSearch WelcomeDemoDrawing::helpSearch() {
  const double width = WelcomeDemo::stage.width - 2 * pageLeft;
  HelpSearch search;
  // A gap short of the close button.
  constexpr double fieldRight = WelcomeDemo::stage.width - 12 - WelcomeDemo::Metrics::closeSize - 12;
  // Right-aligned, 240 wide, and centred on the toolbar's middle line at 28, so it spans 13 to 43.
  search.field = {{fieldRight - 240, 28 - 15}, {240, 30}};
  // The 20 is the 10 above the title and 10 below the detail that helpWindow leaves, and the 3 is
  // its gap between the lines.
  const double height = measure("M", {15, true}).height + 3 + measure("M", {12}).height + 20;
  double y = pageTop + measure(resultsTitle, resultsTitleFont).height + 4 + 8;
  // Lays out every result, even those the scene has not revealed yet; helpWindow limits how many
  // are drawn.
  for (size_t i = 0; i < HelpScene::results.size(); ++i) {
    search.results.push_back({{pageLeft, y}, {width, height}});
    y += height + 8;
  }
  return search;
}

WelcomeDemoDrawing::HelpHome WelcomeDemoDrawing::helpHome() {
  const double width = WelcomeDemo::stage.width - 2 * pageLeft, column = (width - 10) / 2;
  HelpHome home;
  home.firstCardTop = pageTop + measure("Orvane Help", {26, true}).height + 8;
  double y = home.firstCardTop + cardHeight() + 8;
  const std::array<size_t, 2> counts{HelpScene::topics.size(), HelpScene::remoteTopics.size()};
  for (size_t k = 0; k < 2; ++k) {
    // Added to the 8 already left under the previous card, this puts 10 above each heading.
    y += 2;
    home.headingTops[k] = y;
    y += measure(gridHeadings[k], {17, true}).height + 8;
    for (size_t i = 0; i < counts[k]; ++i) {
      // Fills rows left to right in two columns: card 3 has i % 2 = 1 and i / 2 = 1, so it lands
      // in the right column of the second row.
      home.cards[k].push_back(
          {{pageLeft + double(i % 2) * (column + 10), y + static_cast<double>(i / 2) * (cardHeight() + 8)},
           {column, cardHeight()}});
    }
    // Rounds up so that an odd last card still takes a whole row: 3 cards advance y by 2 rows, as
    // 4 do.
    y += static_cast<double>((counts[k] + 1) / 2) * (cardHeight() + 8);
  }
  return home;
}

WelcomeDemoDrawing::HelpMenu WelcomeDemoDrawing::helpMenu() {
  std::array<double, 7> widths{};
  // The first title is measured bold because helpDemo draws it bold; a mismatch would shift the
  // positions after it.
  for (size_t i = 0; i < widths.size(); ++i) widths[i] = measure(HelpScene::menuTitles[i], {13, i == 0}).width;
  double x = 54;
  for (const double width : widths) x += width + 20;
  const Size help = measure(HelpScene::menuTitles.back(), {13});
  const double rowHeight = 24;
  // Adds up the rows in the order helpDemo draws them: padding, search field, three items,
  // separator, one item, separator, last item, padding. That makes 192, and a changed item list
  // needs a changed sum.
  const double height = 8 + 26 + 4 + 3 * (rowHeight + 2) + 9 + (rowHeight + 2) + 9 + rowHeight + 8;
  return {{{HelpScene::menuX(widths), 32}, {360, height}}, {{x - 8, 4}, {help.width + 16, 22}}};
}

void WelcomeDemoDrawing::helpDemo(cairo_t* cr, const WelcomeDemoFrame& frame) {
  if (!frame.help) return;
  const HelpScene::Frame& f = frame.help->scene;
  // The help window, opaque and at full size, covers the whole stage.
  if (f.windowOpacity < 1 || f.windowScale < 1) {
    cairo_save(cr);
    cairo_translate(cr, 0, 30);
    terminalWindow(cr, frame);
    cairo_restore(cr);
  }

  withOpacity(cr, f.windowOpacity, [&] {
    drawScaled(cr, helpWindowKey(*frame.help), {{0, 0}, WelcomeDemo::stage}, f.windowScale,
               {WelcomeDemo::stage.width / 2, 0},
               [&](cairo_t* picture) { helpWindow(picture, *frame.help); });
  });

  const HelpMenu placed = helpMenu();
  const Rect menuBar{{0, 0}, {WelcomeDemo::stage.width, 30}};
  // Drawn after the help window, so the bar lies over the window's top 30 units for as long as it
  // is visible.
  withOpacity(cr, f.menuBarOpacity, menuBar, [&] {
    fillRect(cr, menuBar, WelcomeDemo::hex(0x15131F));
    // The titles start where the menu's own position counts them from;
    // there is no vendor logo before them.
    double x = 54;
    for (size_t i = 0; i < HelpScene::menuTitles.size(); ++i) {
      const Font font{13, i == 0};
      const Size size = measure(HelpScene::menuTitles[i], font);
      // Only the last title lights up, while the menu shows at all, and its patch goes down before
      // the text.
      if (i + 1 == HelpScene::menuTitles.size() && f.menuOpacity > 0)
        fillRect(cr, placed.title, {1, 1, 1, 0.2}, 11);
      text(cr, {x, 15 - size.height / 2}, HelpScene::menuTitles[i], font, Palette::text);
      x += size.width + 20;
    }
  });

  const double rowHeight = 24;
  const Rect menu = placed.menu;
  // The bounds take in the shadow as well as the menu, since the shadow falls outside the menu's
  // rectangle.
  withOpacity(cr, f.menuOpacity, shadowedBounds(menu, 14, {0, 6}), [&] {
    shadow(cr, menu, 12, 14, {0, 6}, 0.45);
    fillRect(cr, menu, faded(Palette::popover, 0.98), 12);
    strokeInside(cr, menu, 12, 1, {1, 1, 1, 0.14});
    const double left = menu.minX() + 8, width = menu.size.width - 16;
    double y = menu.minY() + 8;
    const Rect search{{left, y}, {width, 26}};
    fillRect(cr, search, Palette::field, 7);
    symbol(cr, "magnifyingglass", {{left + 8, y + 6}, {14, 14}}, Palette::secondary);
    text(cr, {left + 28, y + 13 - measure("Search", {13}).height / 2}, "Search", {13}, Palette::secondary);
    y += 26 + 4;
    // item and separator both advance the captured y, so the order of the calls below is the
    // layout from top to bottom.
    auto item = [&](std::string_view title, bool highlighted) {
      const Rect row{{left, y}, {width, rowHeight}};
      if (highlighted) fillRect(cr, row, kAccent, 6);
      text(cr, {left + 8, y + rowHeight / 2 - measure(title, {13}).height / 2}, title, {13},
           highlighted ? Color{1, 1, 1, 1} : Palette::text);
      y += rowHeight + 2;
    };
    auto separator = [&] {
      fillRect(cr, {{left + 8, y + 4}, {width - 16, 1}}, Palette::line);
      // The 9 is 4 above the line, the line itself and 4 below, as counted in helpMenu.
      y += 9;
    };
    item(HelpScene::menuItems[0], f.helpItemHighlighted);
    item(HelpScene::menuItems[1], false);
    item(HelpScene::menuItems[2], false);
    separator();
    item(HelpScene::menuItems[3], false);
    separator();
    // This row ends 184 below the menu's top, which leaves the 8 of bottom padding; the 2 added
    // after it is not part of the menu's height.
    item(HelpScene::menuItems[4], false);
  });
}

}  // namespace orvane
