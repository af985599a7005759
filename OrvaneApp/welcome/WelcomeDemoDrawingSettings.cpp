// The settings slide: the imitated settings window with its sidebar, the
// Themes page, the Text & Cursor page and the search results.
#include <cairo.h>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawingParts.h"
#include "OrvaneApp/welcome/WelcomeSettingsScene.h"

namespace orvane {

using namespace welcome_drawing;
using SettingsScene = WelcomeSettingsScene;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
// Translucent black, so the lists and cards filled with it darken the window colour beneath
// instead of replacing it.
constexpr Color kWell{0, 0, 0, 0.18};

// Text is placed by its top-left corner, so the label is measured first and half its size is taken
// off the box's middle. Nothing is clipped or wrapped here: a label wider than the box sticks out
// equally on both sides.
void centredLabel(cairo_t* cr, const Rect& box, std::string_view label, const Font& font, Color color) {
  const Size size = D::measure(label, font);
  D::text(cr, {box.midX() - size.width / 2, box.midY() - size.height / 2}, label, font, color);
}

// Works in stage coordinates, with the foot measured up from the stage's bottom. The search field
// comes from settingsSearch(), the same source searchResults() takes its rows from.
void sidebar(cairo_t* cr, const SettingsScene::Frame& f) {
  const double H = WelcomeDemo::stage.height;
  D::fillRect(cr, {{0, 0}, {197, H}}, Palette::sidebar);
  D::windowButtons(cr, 20);
  D::text(cr, {92, 12}, "Settings", {13, true}, Palette::secondary);
  D::text(cr, {20, 52}, "Orvane", {15, true}, Palette::text);
  const D::SettingsSearch search = D::settingsSearch();
  const Rect& field = search.field;
  D::fillRect(cr, field, Palette::field, 8);
  // At opacity 0 withOpacity returns before it calls the lambda, so the focus ring costs nothing
  // outside a search. The stroke lies inside the field's edge, which is why the field itself can
  // serve as the layer's bounds.
  withOpacity(cr, f.searching ? 0.9 : 0, field, [&] { strokeInside(cr, field, 8, 2.5, kAccent); });
  symbol(cr, "magnifyingglass", {{field.minX() + 8, field.midY() - 7}, {14, 14}}, Palette::secondary);
  // An empty search text shows the dimmed placeholder and no clear button. The height is measured
  // from the string actually shown, so both stay centred in the field.
  const bool typed = !f.searchText.empty();
  const std::string_view shown = typed ? f.searchText : "Search settings";
  D::text(cr, {search.textLeft, field.midY() - D::measure(shown, {13}).height / 2}, shown, {13},
          typed ? Palette::text : Palette::secondary);
  if (typed) symbol(cr, "xmark.circle.fill", {{field.maxX() - 8 - 14, field.midY() - 7}, {14, 14}}, Palette::secondary);
  // Rows repeat every 33 points and are 31 tall: the first spans y 123 to 154 and the second
  // starts at 156, which leaves a gap of 2. A selectedPage past the last page highlights no row.
  for (size_t i = 0; i < SettingsScene::pages.size(); ++i) {
    const bool selected = i == f.selectedPage;
    const Rect row{{12, 122 + 33.0 * static_cast<double>(i) + 1}, {173, 31}};
    if (selected) D::fillRect(cr, row, kAccent, 7);
    const Color ink = selected ? kWhite : Palette::text;
    symbol(cr, SettingsScene::pages[i].second, {{row.minX() + 10, row.midY() - 8}, {18, 16}}, ink);
    // The selected title is bold, so measuring and drawing must use this same font or the title
    // would sit off the row's middle.
    const Font font{13, selected};
    D::text(cr, {row.minX() + 10 + 18 + 9, row.midY() - D::measure(SettingsScene::pages[i].first, font).height / 2},
            SettingsScene::pages[i].first, font, ink);
  }
  D::fillRect(cr, {{12, H - 48}, {173, 1}}, Palette::line);
  symbol(cr, "info.circle", {{22, H - 34}, {16, 16}}, Palette::text);
  D::text(cr, {22 + 22, H - 34}, "About Orvane", {13}, Palette::text);
}

// A miniature terminal in nine colours: entry 0 fills the background, 1 is plain text, 2 the
// cursor, and 3 to 8 are the chips at the foot, of which 4, 5 and 8 also colour words. It is drawn
// with square corners; themesPage rounds the light and dark pair together with a clip.
void swatch(cairo_t* cr, Point origin, const std::array<uint32_t, 9>& palette) {
  auto c = [&](size_t i) { return WelcomeDemo::hex(palette[i]); };
  const Rect frame{origin, {156, 72}};
  D::fillRect(cr, frame, c(0));
  const Font mono{9.5, false, true};
  const double line = D::measure("M", mono).height;
  double x = origin.x + 8, y = origin.y + 8;
  // Each run of text returns its size, and its width moves x on, so the next colour starts where
  // the last one ended.
  x += D::text(cr, {x, y}, "~/orvane ", mono, c(8)).width;
  x += D::text(cr, {x, y}, "\u203A make test", mono, c(1)).width;
  D::fillRect(cr, {{x + 3, y + (line - 11) / 2}, {5, 11}}, c(2));
  y += line + 3;
  x = origin.x + 8 + D::text(cr, {origin.x + 8, y}, "PASS", mono, c(4)).width;
  D::text(cr, {x, y}, " 24 themes", mono, c(1));
  y += line + 3;
  x = origin.x + 8 + D::text(cr, {origin.x + 8, y}, "warn", mono, c(5)).width;
  D::text(cr, {x, y}, " 2 skipped", mono, c(1));
  y += line + 3 + 4;
  // Chips are 10 wide and 14 apart: entry 3 starts 8 points from the left and entry 8 at 8 + 14 ×
  // 5 = 78, ending at 88 of the 156. Starting at 3 also keeps the unsigned i - 3 from wrapping.
  for (size_t i = 3; i <= 8; ++i) D::fillRect(cr, {{origin.x + 8 + 14.0 * static_cast<double>(i - 3), y}, {10, 10}}, c(i), 2);
}

// Lays the page out from the top, with y moved down by each block's height and gap, so a change to
// one block shifts those below it. Of the frame only selectedTheme is read; the appearance choice
// and the search field are fixed.
void themesPage(cairo_t* cr, Point origin, const SettingsScene::Frame& f) {
  const double width = SettingsScene::contentWidth;
  double y = origin.y;
  D::pageHeader(cr, {origin.x, y}, "Themes", "Choose colors for your terminals.");
  y += D::measure("M", {26, true}).height + 6 + D::measure("M", {13}).height + 18;
  const Size available = D::text(cr, {origin.x, y}, "Available themes", {13, true}, Palette::text);
  const Size count = D::measure("12 themes", {11});
  D::text(cr, {origin.x + width - count.width, y + (available.height - count.height) / 2}, "12 themes", {11},
          Palette::secondary);
  y += available.height + 10;
  // The appearance choices, the first always chosen.
  const Rect strip{{origin.x, y}, {96 + 70 + 70 + 4, 26}};
  D::fillRect(cr, strip, Palette::field, 7);
  double x = strip.minX() + 2;
  // The strip holds exactly three segments: 2 + 96 + 70 + 70 + 2 = 240. One more appearance would
  // run past its right end, over the note beside it.
  for (size_t i = 0; i < SettingsScene::appearances.size(); ++i) {
    const Rect segment{{x, strip.minY() + 2}, {i == 0 ? 96.0 : 70.0, 22}};
    if (i == 0) D::fillRect(cr, segment, kAccent, 5);
    centredLabel(cr, segment, SettingsScene::appearances[i], {12, i == 0}, i == 0 ? kWhite : Palette::text);
    x += segment.size.width;
  }
  D::text(cr, {strip.maxX() + 10, strip.midY() - D::measure("M", {11}).height / 2},
          "Each theme has a light and a dark version.", {11}, Palette::secondary);
  y += 26 + 10;
  const Rect search{{origin.x, y}, {width, 24}};
  D::fillRect(cr, search, Palette::field, 7);
  symbol(cr, "magnifyingglass", {{search.minX() + 8, search.midY() - 6}, {12, 12}}, Palette::secondary);
  D::text(cr, {search.minX() + 26, search.midY() - D::measure("M", {12}).height / 2}, "Search themes", {12},
          Palette::secondary);
  y += 24 + 8;
  const Rect list{{origin.x, y}, {width, 230}};
  D::fillRect(cr, list, kWell, 10);
  {
    // Rows are not fitted to the list, so the clip cuts them. They start 8, 98 and 188 points down
    // and are 84 tall, so a third one would end at 272 and loses what lies below 230. The
    // enclosing block ends the clip before the list's border is stroked.
    ClipTo clip(cr, list, 10);
    double rowY = list.minY() + 8;
    for (size_t i = 0; i < SettingsScene::themes.size(); ++i) {
      const SettingsScene::Theme& theme = SettingsScene::themes[i];
      const bool selected = i == f.selectedTheme;
      const Rect row{{list.minX() + 8, rowY}, {width - 16, 84}};
      if (selected) {
        D::fillRect(cr, row, faded(kAccent, 0.14), 9);
        strokeInside(cr, row, 9, 2, kAccent);
      }
      const Point radio{row.minX() + 14 + 8, row.midY()};
      if (selected) {
        D::fillCircle(cr, radio, 16, kAccent);
        symbol(cr, "checkmark", {{radio.x - 5, radio.y - 5}, {10, 10}}, kWhite);
      } else {
        // circlePath only begins a new sub-path, so a path left in the context would be stroked
        // along with the ring. Radius 7.5 plus half the 1-point line reaches 8 points from the
        // centre, the half-width that the radio's position allows for.
        cairo_new_path(cr);
        circlePath(cr, radio, 7.5);
        D::setColor(cr, {1, 1, 1, 0.3});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
      const double textX = row.minX() + 14 + 16 + 14;
      const Size name = D::measure(theme.name, {13, true});
      // The limit of 240 has to match the one given when the detail is drawn, or the name and
      // detail would be centred for a height they don't have.
      const Size detail = D::measure(theme.detail, {11}, 240);
      const double textY = row.midY() - (name.height + 4 + detail.height) / 2;
      D::text(cr, {textX, textY}, theme.name, {13, true}, Palette::text);
      D::text(cr, {textX, textY + name.height + 4}, theme.detail, {11}, Palette::secondary, 240);
      // Two swatches of 156 by 72 side by side, light on the left and dark on the right, against
      // the row's right margin of 14.
      const Rect pair{{row.maxX() - 14 - 312, row.midY() - 36}, {312, 72}};
      {
        // One clip around the pair rounds only its outer corners and leaves the seam in the middle
        // straight. It ends before the outline is stroked, so the outline isn't cut by it.
        ClipTo swatches(cr, pair, 6);
        swatch(cr, pair.origin, theme.light);
        swatch(cr, {pair.minX() + 156, pair.minY()}, theme.dark);
      }
      strokeInside(cr, pair, 6, 1, Palette::line);
      rowY += 84 + 6;
    }
  }
  strokeInside(cr, list, 10, 1, Palette::line);
}

// Draws the style with the given index around the segment's middle: 0 a block, 1 a bar, 2 an
// underline, and any other value a hollow block. The indices are those the loop in textCursorPage
// counts and compares with cursorStyle.
void cursorGlyph(cairo_t* cr, size_t style, const Rect& segment, Color color) {
  const Point c{segment.midX(), segment.midY()};
  switch (style) {
    case 0: D::fillRect(cr, {{c.x - 2.5, c.y - 4.5}, {5, 9}}, color); break;
    case 1: D::fillRect(cr, {{c.x - 0.75, c.y - 6.5}, {1.5, 13}}, color); break;
    case 2: D::fillRect(cr, {{c.x - 5, c.y + 5 - 0.75}, {10, 1.5}}, color); break;
    default: strokeInside(cr, {{c.x - 2.5, c.y - 4.5}, {5, 9}}, 0, 1, color); break;
  }
}

// Both cards are filled before their contents, so their heights are added up beforehand from
// measured line heights. Whoever adds or moves a row must change the sum and the steps of `row`
// together.
void textCursorPage(cairo_t* cr, Point origin, const SettingsScene::Frame& f) {
  const double width = SettingsScene::contentWidth;
  double y = origin.y;
  D::pageHeader(cr, {origin.x, y}, "Text & Cursor", "Choose your font, text rendering, and cursor.");
  y += D::measure("M", {26, true}).height + 6 + D::measure("M", {13}).height + 22;
  y += D::text(cr, {origin.x, y}, "Font", {13, true}, Palette::text).height + 8;
  const double small = D::measure("M", {11}).height, body = D::measure("M", {12}).height,
               bold = D::measure("M", {13, true}).height;
  // The terms follow the rows from top to bottom. The 9 is the dividing line with 4 points on
  // either side, which the steps below take as a final + 4 and then 1 + 4.
  const Rect font{{origin.x, y}, {width, 14 + 24 + 8 + body + 8 + small + 8 + 9 + 8 + bold + 14}};
  D::fillRect(cr, font, kWell, 10);
  strokeInside(cr, font, 10, 1, Palette::line);
  double row = font.minY() + 14;
  const double inner = font.minX() + 14;
  // The family field gets the width that the size field, its unit, the stepper and their gaps
  // leave over: 14 + 60 + 6 + 20 + 6 + 14 = 120 points are held back for them.
  const Rect family{{inner, row}, {width - 28 - 14 - 60 - 6 - 20 - 6 - 14, 24}};
  D::fillRect(cr, family, Palette::field, 6);
  D::text(cr, {family.minX() + 8, family.midY() - D::measure("M", {13}).height / 2}, "Default monospace font", {13},
          Palette::text);
  symbol(cr, "chevron.down", {{family.maxX() - 8 - 9, family.midY() - 4.5}, {9, 9}}, Palette::text);
  const Rect size{{family.maxX() + 14, row}, {60, 24}};
  D::fillRect(cr, size, Palette::field, 6);
  const Size thirteen = D::measure("13", {13});
  D::text(cr, {size.maxX() - 6 - thirteen.width, size.midY() - thirteen.height / 2}, "13", {13}, Palette::text);
  D::text(cr, {size.maxX() + 6, size.midY() - thirteen.height / 2}, "pt", {13}, Palette::secondary);
  symbol(cr, "chevron.up.chevron.down", {{size.maxX() + 6 + 20, size.midY() - 6}, {12, 12}}, Palette::text);
  row += 24 + 8;
  symbol(cr, "checkmark.square.fill", {{inner, row + body / 2 - 7}, {14, 14}}, kAccent);
  D::text(cr, {inner + 20, row}, "Monospaced only", {12}, Palette::text);
  row += body + 8;
  D::text(cr, {inner, row}, "Choose the typeface and size of terminal text.", {11}, Palette::secondary);
  row += small + 8 + 4;
  D::fillRect(cr, {{inner, row}, {width - 28, 1}}, Palette::line);
  row += 1 + 4 + 8;
  symbol(cr, "chevron.right", {{inner, row + bold / 2 - 5}, {10, 10}}, Palette::text);
  D::text(cr, {inner + 16, row}, "More text options", {13, true}, Palette::text);
  const Size automatic = D::measure("Automatic", {11});
  D::text(cr, {font.maxX() - 14 - automatic.width, row + (bold - automatic.height) / 2}, "Automatic", {11},
          Palette::secondary);
  y = font.maxY() + 22;

  y += D::text(cr, {origin.x, y}, "Cursor", {13, true}, Palette::text).height + 8;
  // The sum again follows the rows: the Style caption, the 26-point strips, then the Opacity title
  // with its hint 3 points below, between margins of 16.
  const Rect card{{origin.x, y}, {width, 16 + small + 6 + 26 + 12 + bold + 3 + small + 16}};
  D::fillRect(cr, card, kWell, 10);
  strokeInside(cr, card, 10, 1, Palette::line);
  const double left = card.minX() + 16;
  row = card.minY() + 16;
  D::text(cr, {left, row}, "Style", {11}, Palette::secondary);
  const Rect styles{{left, row + small + 6}, {4 * 36 + 4, 26}};
  D::fillRect(cr, styles, Palette::field, 7);
  // The strip is 4 × 36 + 4 = 148 wide, four segments with 2 points of field showing at each end.
  for (size_t i = 0; i < 4; ++i) {
    const Rect segment{{styles.minX() + 2 + 36.0 * static_cast<double>(i), styles.minY() + 2}, {36, 22}};
    const bool selected = i == f.cursorStyle;
    if (selected) D::fillRect(cr, segment, kAccent, 5);
    cursorGlyph(cr, i, segment, selected ? kWhite : Palette::text);
  }
  const double blinkX = card.maxX() - 16 - 260;
  D::text(cr, {blinkX, row}, "Blink", {11}, Palette::secondary);
  const Rect blink{{blinkX, row + small + 6}, {3 * 84 + 4, 26}};
  D::fillRect(cr, blink, Palette::field, 7);
  // The strip has room for three options of 84. The first is drawn as chosen whatever the frame
  // says, unlike the cursor style.
  for (size_t i = 0; i < SettingsScene::blinkOptions.size(); ++i) {
    const Rect segment{{blink.minX() + 2 + 84.0 * static_cast<double>(i), blink.minY() + 2}, {84, 22}};
    if (i == 0) D::fillRect(cr, segment, kAccent, 5);
    centredLabel(cr, segment, SettingsScene::blinkOptions[i], {12}, i == 0 ? kWhite : Palette::text);
  }
  row = styles.maxY() + 12;
  const Size opacity = D::text(cr, {left, row}, "Opacity", {13, true}, Palette::text);
  const Size hint = D::text(cr, {left, row + opacity.height + 3}, "Set how opaque the cursor appears.", {11},
                            Palette::secondary);
  const Size percent = D::measure("100%", {12});
  // The slider takes the space left between the texts: it starts 18 points after the wider of
  // title and hint, and ends 18 before the percentage.
  const double sliderX = left + std::max(opacity.width, hint.width) + 18;
  const double sliderEnd = card.maxX() - 16 - percent.width - 18;
  const double middle = row + (opacity.height + 3 + hint.height) / 2;
  // The track is accent-coloured over its full length, in keeping with the fixed 100%. The knob's
  // centre lies 9 points before the end, so an 18-point knob finishes flush with it; its shadow, a
  // point larger and half a point lower, has to be painted first.
  D::fillRect(cr, {{sliderX, middle - 2}, {sliderEnd - sliderX, 4}}, kAccent, 2);
  D::fillCircle(cr, {sliderEnd - 9, middle + 0.5}, 19, {0, 0, 0, 0.33});
  D::fillCircle(cr, {sliderEnd - 9, middle}, 18, kWhite);
  D::text(cr, {card.maxX() - 16 - percent.width, middle - percent.height / 2}, "100%", {12}, Palette::secondary);
}

// Starts 23 points right of the divider, which covers x 197 to 198. The pages, the result rows and
// the clip in settingsDemo share it, so they move together.
constexpr Point kContentOrigin{221, 26};

// Draws the first shownResults rows. The second bound keeps a larger count from reading past the
// rows, and as settingsSearch() makes one row per result, it guards the titles as well. The first
// row is highlighted whenever it shows.
void searchResults(cairo_t* cr, const SettingsScene::Frame& f) {
  D::pageHeader(cr, kContentOrigin, "Search settings");
  const std::vector<Rect> rows = D::settingsSearch().results;
  for (size_t i = 0; i < f.shownResults && i < rows.size(); ++i) {
    const Rect& row = rows[i];
    if (i == 0) {
      D::fillRect(cr, row, faded(kAccent, 0.14), 7);
      strokeInside(cr, row, 7, 1, kAccent);
    }
    const Size title = D::measure(SettingsScene::results[i].first, {13, true});
    const Size place = D::measure(SettingsScene::results[i].second, {11});
    const double top = row.midY() - (title.height + 3 + place.height) / 2;
    D::text(cr, {row.minX() + 12, top}, SettingsScene::results[i].first, {13, true}, Palette::text);
    D::text(cr, {row.minX() + 12, top + title.height + 3}, SettingsScene::results[i].second, {11}, Palette::secondary);
  }
}

}  // namespace

// Works out the search field and a rectangle for each result, however many the frame shows. The
// rows touch: row i starts 56 × i below the first, which lies 16 points under the measured title
// line. The value is built afresh on each call, so callers can't change one another's copy.
WelcomeDemoDrawing::SettingsSearch WelcomeDemoDrawing::settingsSearch() {
  SettingsSearch search{.field = {{12, 82}, {173, 26}}};
  // The text begins at 12 + 28 = 40, which is 6 points past the magnifying glass that sidebar()
  // draws from 20 to 34.
  search.textLeft = search.field.minX() + 28;
  double y = kContentOrigin.y + measure("M", {26, true}).height + 16;
  for (size_t i = 0; i < SettingsScene::results.size(); ++i, y += 56) {
    search.results.push_back({{kContentOrigin.x, y}, {SettingsScene::contentWidth, 56}});
  }
  return search;
}

// Paints from back to front: window, sidebar, divider, page, footer and lastly the pointer, which
// must lie over the rest.
void WelcomeDemoDrawing::settingsDemo(cairo_t* cr, const SettingsScene::Frame& f) {
  const Size stage = WelcomeDemo::stage;
  fillRect(cr, {{0, 0}, stage}, Palette::window);
  sidebar(cr, f);
  fillRect(cr, {{197, 0}, {1, stage.height}}, {0, 0, 0, 0.5});
  {
    // From y 26 the clip is 60 less than the stage's height and so ends 34 above its bottom,
    // exactly where the footer's line begins. Longer pages are cut there. The block closes the
    // clip before the footer and pointer, which lie partly outside it.
    ClipTo clip(cr, {kContentOrigin, {SettingsScene::contentWidth, stage.height - 60}}, 0);
    switch (f.page) {
      case SettingsScene::Page::themes: themesPage(cr, kContentOrigin, f); break;
      case SettingsScene::Page::textAndCursor: textCursorPage(cr, kContentOrigin, f); break;
      case SettingsScene::Page::search: searchResults(cr, f); break;
    }
  }
  // A search leaves out the footer, but the page's clip stays the same, so the strip at the bottom
  // shows the plain window colour.
  if (!f.searching) {
    fillRect(cr, {{198, stage.height - 34}, {stage.width - 197 - 1, 1}}, Palette::line);
    text(cr, {217, stage.height - 24}, "Changes save and apply automatically.", {11}, Palette::secondary);
  }
  // The bounds include the pointer's outline because they also limit the layer: what reached past
  // their right or bottom edge would be cut off.
  withOpacity(cr, f.pointerOpacity, pointerBounds(f.pointer), [&] { pointer(cr, f.pointer); });
}

}  // namespace orvane
