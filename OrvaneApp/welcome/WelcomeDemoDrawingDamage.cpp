// Where a new frame of the demonstration can paint differently from the
// last: on the notifications slide a running job moves its ring, its bar
// and its percentage every tick, and only their rows and lines are drawn
// again (only the ring while it alone pulses), as is the pointer where it
// was and is, the activity list as it opens and the banner as it slides
// in; a pointer that moves, fades or presses
// (on the overview's grid, where a miniature also lights up, in the
// settings, over the links and dragging a file), the overview's key cap as
// it fades and is pressed, the help window's topic cards as they fade in,
// its search field as it is typed into, its results as they come and the
// Help menu as it fades, the settings' search field as it is typed into
// and its results as they come, and a new column fading in with its navigator
// label each take a small part of the stage; a terminal that prints takes the rows of its pane
// from its first changed line, and the build's border as it fades that
// pane; the upload's cover as it fades and its bar and caption as the
// upload climbs; the
// link preview's window as it fades out; the overview as it zooms takes
// the terminal area, and columns as they pan the terminal area and the
// navigator. Elsewhere a change redraws the stage.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawingParts.h"

namespace orvane {


namespace {

using Parts = std::vector<platform::Rect>;

// Parts, each grown for its antialiased edges and for text measured here
// through another context than the drawing's. An empty part (a column's
// outside the terminal area) adds nothing.
struct ChangedParts {
  Parts parts;
  void add(const platform::Rect& r) {
    if (r.isEmpty()) return;
    constexpr double margin = 2;
    parts.push_back(r.insetBy(-margin, -margin));
  }
  // Their union, as one part.
  Parts joined() const {
    if (parts.empty()) return {};
    platform::Rect all = parts.front();
    for (const platform::Rect& part : parts) all = all.unionWith(part);
    return {all};
  }
};

// The frame without what a row or a terminal line shows, the pointer, the
// banner and how far the list has opened.
WelcomeDemoFrame withoutLines(WelcomeDemoFrame frame) {
  WelcomeNotificationScene::Frame& scene = frame.notifications->scene;
  scene.amount = 0;
  scene.percentage = 0;
  scene.pointer = {};
  scene.pointerOpacity = 0;
  scene.bannerOrigin = {};
  scene.bannerOpacity = 0;
  scene.listAppearance = 0;
  scene.listScale = 1;
  for (std::string& line : scene.terminalLines) line.clear();
  for (WelcomeNotificationScene::ActivityRow& row : scene.rows) {
    // What places the row stays.
    row = {.program = row.program, .symbol = row.symbol, .color = row.color,
           .progress = row.progress ? std::optional<double>(0) : std::nullopt};
  }
  return frame;
}

bool onlyTheRing(WelcomeNotificationScene::ActivityRow a, WelcomeNotificationScene::ActivityRow b) {
  a.fill = b.fill;
  a.ringOpacity = b.ringOpacity;
  a.ringColor = b.ringColor;
  return a == b;
}

// A job that climbs: its ring, its detail line and its bar.
bool onlyTheClimb(WelcomeNotificationScene::ActivityRow a, WelcomeNotificationScene::ActivityRow b) {
  a.fill = b.fill;
  a.detail = b.detail;
  if (a.progress.has_value() != b.progress.has_value()) return false;
  a.progress = b.progress;
  return a == b;
}

// Where a rectangle of the list lands once the list is scaled about its
// bottom-leading corner.
platform::Rect scaledAbout(const platform::Rect& r, const platform::Rect& list, double scale) {
  const double x = list.minX() + (r.minX() - list.minX()) * scale;
  const double y = list.maxY() + (r.minY() - list.maxY()) * scale;
  return {{x, y}, {r.size.width * scale, r.size.height * scale}};
}

std::optional<Parts> notificationsChange(const WelcomeDemoFrame& before,
                                                  const WelcomeDemoFrame& after) {
  const WelcomeNotificationScene::Frame& a = before.notifications->scene;
  const WelcomeNotificationScene::Frame& b = after.notifications->scene;
  if (a.rows.size() != b.rows.size() || a.terminalLines.size() != b.terminalLines.size()) return std::nullopt;
  if (withoutLines(before) != withoutLines(after)) return std::nullopt;
  ChangedParts changed;
  for (size_t n = 0; n < a.terminalLines.size(); ++n) {
    if (a.terminalLines[n] == b.terminalLines[n]) continue;
    // The longer of the two texts and a cursor after it.
    const double text =
        std::max(WelcomeDemoDrawing::measure(a.terminalLines[n], WelcomeDemoDrawing::monoFont()).width,
                 WelcomeDemoDrawing::measure(b.terminalLines[n], WelcomeDemoDrawing::monoFont()).width);
    const platform::Rect pane = welcome_drawing::Metrics::area;
    changed.add({{pane.minX(), WelcomeDemoDrawing::notificationLineTop(n)},
                 {welcome_drawing::Metrics::padding.width + text + 2 * WelcomeDemoDrawing::cellWidth(),
                  welcome_drawing::monoLineHeight()}});
  }
  const WelcomeDemoDrawing::ActivityList placed = WelcomeDemoDrawing::activityList(b);
  // The list as it opens, which grows within what it takes at full size.
  const bool opens = a.listAppearance != b.listAppearance || a.listScale != b.listScale;
  if (opens) changed.add(welcome_drawing::shadowedBounds(placed.list, 14, {0, 6}));
  for (size_t n = 0; n < a.rows.size() && !opens; ++n) {
    if (a.rows[n] == b.rows[n]) continue;
    // A ring that only pulses or fills takes its own place, a climbing
    // job its ring, detail line and bar; else the row right of its icon,
    // which stays as it was.
    const platform::Rect row = placed.rows[n];
    const auto add = [&](const platform::Rect& r) { changed.add(scaledAbout(r, placed.list, b.listScale)); };
    if (onlyTheRing(a.rows[n], b.rows[n])) {
      add(placed.rings[n]);
    } else if (onlyTheClimb(a.rows[n], b.rows[n])) {
      add(placed.rings[n]);
      add(placed.details[n]);
      add(placed.bars[n]);
    } else {
      add({{placed.textLeft, row.minY()}, {row.maxX() - placed.textLeft, row.size.height}});
    }
  }
  if (a.pointer != b.pointer || a.pointerOpacity != b.pointerOpacity) {
    changed.add(welcome_drawing::pointerBounds(a.pointer));
    changed.add(welcome_drawing::pointerBounds(b.pointer));
  }
  if (a.bannerOrigin != b.bannerOrigin || a.bannerOpacity != b.bannerOpacity) {
    // The banner slides in under the stage's rounded corner, whose edge
    // pixels a part rasterises as a whole drawing does only when it spans
    // the rows it takes from the stage's left edge: a band across the top.
    double bottom = 0;
    for (const auto* frame : {&a, &b}) {
      bottom = std::max(bottom, welcome_drawing::shadowedBounds(WelcomeDemoDrawing::notificationBanner(*frame), 14,
                                                                {0, 6}).maxY());
    }
    changed.add({{0, 0}, {WelcomeDemo::stage.width, bottom}});
  }
  return changed.parts;
}

// The frame without the pointers, the overview's lit miniature and the key cap.
WelcomeDemoFrame withoutPointer(WelcomeDemoFrame frame) {
  if (frame.window && frame.window->overview) {
    frame.window->overview->cursor = {};
    frame.window->overview->motion.highlighted.reset();
  }
  frame.keycap.reset();
  if (frame.settings) {
    frame.settings->pointer = {};
    frame.settings->pointerOpacity = 0;
  }
  if (frame.links) {
    frame.links->pointer = {};
    frame.links->pointerOpacity = 0;
  }
  if (frame.ssh) {
    frame.ssh->pointer = {};
    frame.ssh->pointerOpacity = 0;
    frame.ssh->ghostOrigin = {};
    frame.ssh->ghostOpacity = 0;
  }
  return frame;
}

std::optional<Parts> pointerChange(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  if (withoutPointer(before) != withoutPointer(after)) return std::nullopt;
  ChangedParts changed;
  if (before.keycap != after.keycap) {
    for (const auto& keycap : {before.keycap, after.keycap}) {
      if (keycap) changed.add(WelcomeDemoDrawing::keycapPlace(*keycap).drawn);
    }
  }
  // Where a pointer was and is, in the stage's coordinates, when it moved,
  // pressed or faded.
  const auto pointers = [&](const auto& a, const auto& b) {
    if (a.pointer == b.pointer && a.pointerOpacity == b.pointerOpacity) return;
    changed.add(welcome_drawing::pointerBounds(a.pointer));
    changed.add(welcome_drawing::pointerBounds(b.pointer));
  };
  if (before.settings) pointers(*before.settings, *after.settings);
  if (before.links) pointers(*before.links, *after.links);
  if (before.ssh) {
    const WelcomeSshScene::Frame& a = *before.ssh;
    const WelcomeSshScene::Frame& b = *after.ssh;
    pointers(a, b);
    if (a.ghostOrigin != b.ghostOrigin || a.ghostOpacity != b.ghostOpacity) {
      changed.add(WelcomeDemoDrawing::sshGhostBounds(a));
      changed.add(WelcomeDemoDrawing::sshGhostBounds(b));
    }
  }
  if (!before.window || !before.window->overview) return changed.parts;
  const WelcomeDemoFrame::Overview& a = *before.window->overview;
  const WelcomeDemoFrame::Overview& b = *after.window->overview;
  // The overview draws in the terminal area's coordinates.
  const platform::Point area = welcome_drawing::Metrics::area.origin;
  if (a.cursor != b.cursor) {
    for (const auto& cursor : {a.cursor, b.cursor}) {
      changed.add(welcome_drawing::pointerBounds(cursor.pointer).offsetBy(area.x, area.y));
    }
  }
  if (a.motion.highlighted != b.motion.highlighted) {
    for (const auto& tile : {a.motion.highlighted, b.motion.highlighted}) {
      if (tile) changed.add(WelcomeOverviewScene::miniature(*tile, b.motion).frame.offsetBy(area.x, area.y));
    }
  }
  // Over the grid's scaled pictures a smaller part than their union, with
  // a corner of its own, filters a pixel here and there a step apart.
  return changed.joined();
}

// The frame without the links slide's pointer and preview window, and
// which name it is at, which only they show.
WelcomeDemoFrame withoutPreview(WelcomeDemoFrame frame) {
  WelcomeLinksScene::Frame& links = *frame.links;
  links.pointer = {};
  links.pointerOpacity = 0;
  links.index = 0;
  links.previewOpacity = 0;
  links.previewScale = 1;
  links.previewTitle.clear();
  links.openLabel.clear();
  links.preview = {};
  return frame;
}

// The preview window as it fades out at full size, and the pointer where
// it was and is; an unseen preview that changes what it shows draws
// nothing. Smaller, as it grows in, the preview is a picture drawn scaled
// in a layer that starts at the clip's corner, which a part would move.
std::optional<Parts> linksChange(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  if (withoutPreview(before) != withoutPreview(after)) return std::nullopt;
  const WelcomeLinksScene::Frame& a = *before.links;
  const WelcomeLinksScene::Frame& b = *after.links;
  const auto scaled = [](const WelcomeLinksScene::Frame& f) { return f.previewOpacity > 0 && f.previewScale != 1; };
  if (scaled(a) || scaled(b)) return std::nullopt;
  ChangedParts changed;
  const bool seen = a.previewOpacity > 0 || b.previewOpacity > 0;
  if (seen && (a.previewOpacity != b.previewOpacity || a.previewScale != b.previewScale ||
               a.previewTitle != b.previewTitle || a.openLabel != b.openLabel || a.preview != b.preview)) {
    changed.add(WelcomeDemoDrawing::linkPreviewBounds());
  }
  const bool pointerSeen = a.pointerOpacity > 0 || b.pointerOpacity > 0;
  if (pointerSeen && (a.pointer != b.pointer || a.pointerOpacity != b.pointerOpacity)) {
    changed.add(welcome_drawing::pointerBounds(a.pointer));
    changed.add(welcome_drawing::pointerBounds(b.pointer));
  }
  return changed.parts;
}

// The frame without the opacities of the terminal window's columns and of
// their labels in the navigator.
WelcomeDemoFrame withoutFades(WelcomeDemoFrame frame) {
  for (WelcomeDemoFrame::Column& column : frame.window->columns) column.opacity = 0;
  for (WelcomeCanvasScene::Label& label : frame.window->chrome.navigator.labels) label.opacity = 0;
  return frame;
}

// A column fading in on the extend slide, and its label in the navigator.
std::optional<Parts> fadeChange(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  const WelcomeDemoFrame::TerminalWindow& a = *before.window;
  const WelcomeDemoFrame::TerminalWindow& b = *after.window;
  if (a.overview || b.overview || withoutFades(before) != withoutFades(after)) return std::nullopt;
  const platform::Rect area = welcome_drawing::Metrics::area;
  ChangedParts changed;
  double x = area.minX() - b.pan;
  for (size_t i = 0; i < b.columns.size(); ++i) {
    const double width = b.columns[i].column.width;
    if (a.columns[i].opacity != b.columns[i].opacity) {
      changed.add(platform::Rect{{x, area.minY()}, {width, area.size.height}}.intersection(area));
    }
    x += width + welcome_drawing::Metrics::gap;
  }
  const auto& from = a.chrome.navigator.labels;
  const auto& to = b.chrome.navigator.labels;
  for (size_t i = 0; i < to.size(); ++i) {
    if (from[i].opacity != to[i].opacity) changed.add(WelcomeDemoDrawing::navigatorLabelBounds(to[i]));
  }
  return changed.parts;
}

// The upload's cover over the remote shell as it fades (the terminal area
// it dims and clips to), else its bar and caption as the upload climbs,
// the card as it was; the pointer and the dragged file where they were
// and are.
std::optional<Parts> uploadChange(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  WelcomeDemoFrame a = before, b = after;
  for (WelcomeSshScene::Frame* f : {&*a.ssh, &*b.ssh}) {
    f->uploadProgress = 0;
    f->caption = "";
    f->coverOpacity = 0;
    f->pointer = {};
    f->pointerOpacity = 0;
    f->ghostOrigin = {};
    f->ghostOpacity = 0;
  }
  if (a != b) return std::nullopt;
  const WelcomeSshScene::Frame& was = *before.ssh;
  const WelcomeSshScene::Frame& is = *after.ssh;
  ChangedParts changed;
  if (was.coverOpacity != is.coverOpacity) {
    changed.add(welcome_drawing::Metrics::area);
  } else if (is.coverOpacity > 0 && (was.uploadProgress != is.uploadProgress || was.caption != is.caption)) {
    const WelcomeDemoDrawing::UploadCard from = WelcomeDemoDrawing::uploadCard(was);
    const WelcomeDemoDrawing::UploadCard to = WelcomeDemoDrawing::uploadCard(is);
    if (from.card != to.card) return std::nullopt;
    changed.add(from.progress.unionWith(to.progress));
  }
  if (was.pointer != is.pointer || was.pointerOpacity != is.pointerOpacity) {
    changed.add(welcome_drawing::pointerBounds(was.pointer));
    changed.add(welcome_drawing::pointerBounds(is.pointer));
  }
  if (was.ghostOrigin != is.ghostOrigin || was.ghostOpacity != is.ghostOpacity) {
    changed.add(WelcomeDemoDrawing::sshGhostBounds(was));
    changed.add(WelcomeDemoDrawing::sshGhostBounds(is));
  }
  return changed.parts;
}

// The frame without what the agent's, the build's and the remote shell's
// terminals print and the build's border.
WelcomeDemoFrame withoutPrintedLines(WelcomeDemoFrame frame) {
  for (WelcomeDemoFrame::Column& column : frame.window->columns) {
    column.lines.clear();
    column.borderOpacity = 0;
  }
  if (frame.ssh) frame.ssh->lines.clear();
  return frame;
}

// How many lines two prints of a terminal share from the top, and the
// longer one's length.
template <typename Line>
std::pair<size_t, size_t> changedLines(const std::vector<Line>& from, const std::vector<Line>& to) {
  const auto first = static_cast<size_t>(std::ranges::mismatch(from, to).in1 - from.begin());
  return {first, std::max(from.size(), to.size())};
}

// A terminal as it prints: the rows of its pane from its first changed
// line to its last; the build's pane as its border fades.
std::optional<Parts> printChange(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  const WelcomeDemoFrame::TerminalWindow& a = *before.window;
  const WelcomeDemoFrame::TerminalWindow& b = *after.window;
  if (a.overview || b.overview || withoutPrintedLines(before) != withoutPrintedLines(after))
    return std::nullopt;
  using welcome_drawing::Metrics;
  const platform::Rect area = Metrics::area;
  const double step = welcome_drawing::monoLineHeight() + Metrics::lineSpacing;
  ChangedParts changed;
  double x = area.minX() - b.pan;
  for (size_t i = 0; i < b.columns.size(); ++i) {
    const double width = b.columns[i].column.width;
    const platform::Rect pane{{x, area.minY()}, {width, area.size.height}};
    x += width + Metrics::gap;
    if (a.columns[i].borderOpacity != b.columns[i].borderOpacity) changed.add(pane.intersection(area));
    const auto [first, last] = b.columns[i].content.kind == WelcomeCanvasScene::Content::ssh && before.ssh
                                   ? changedLines(before.ssh->lines, after.ssh->lines)
                                   : changedLines(a.columns[i].lines, b.columns[i].lines);
    if (first == last) continue;
    const double top = pane.minY() + Metrics::padding.height + static_cast<double>(first) * step;
    const double bottom = pane.minY() + Metrics::padding.height + static_cast<double>(last) * step;
    changed.add(platform::Rect{{pane.minX(), top}, {width, bottom - top}}.intersection(pane).intersection(area));
  }
  return changed.parts;
}

// The settings window's search as it is typed into and its results come:
// the field, with the text typed however far it reaches, and the rows of
// the results that come or go; the pointer where it was and is.
std::optional<Parts> settingsChange(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  WelcomeDemoFrame a = before, b = after;
  WelcomeSettingsScene::Frame& was = *a.settings;
  const WelcomeSettingsScene::Frame& is = *b.settings;
  was.searchText = is.searchText;
  was.shownResults = is.shownResults;
  was.pointer = is.pointer;
  was.pointerOpacity = is.pointerOpacity;
  if (a != b) return std::nullopt;
  const WelcomeSettingsScene::Frame& from = *before.settings;
  const WelcomeDemoDrawing::SettingsSearch search = WelcomeDemoDrawing::settingsSearch();
  ChangedParts changed;
  if (from.searchText != is.searchText) {
    changed.add(search.field);
    // The placeholder shows while nothing is typed.
    for (const std::string_view text : {from.searchText, is.searchText, std::string_view("Search settings")}) {
      const double width = WelcomeDemoDrawing::measure(text, {13}).width;
      changed.add({{search.textLeft, search.field.minY()}, {width, search.field.size.height}});
    }
  }
  if (from.shownResults != is.shownResults && is.page == WelcomeSettingsScene::Page::search) {
    const size_t first = std::min(from.shownResults, is.shownResults);
    const size_t last = std::min(std::max(from.shownResults, is.shownResults), search.results.size());
    for (size_t i = first; i < last; ++i) changed.add(search.results[i]);
  }
  if (from.pointer != is.pointer || from.pointerOpacity != is.pointerOpacity) {
    changed.add(welcome_drawing::pointerBounds(from.pointer));
    changed.add(welcome_drawing::pointerBounds(is.pointer));
  }
  return changed.parts;
}

// The help window at full size: its topic cards as they fade in, its
// search field as it is typed into and its ring fades, and its results as
// they come and the first lights up; the Help menu over it as it fades and
// its item lights up.
std::optional<Parts> helpChange(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  WelcomeDemoFrame a = before, b = after;
  a.help->topicOpacity = b.help->topicOpacity = {};
  a.help->remoteTopicOpacity = b.help->remoteTopicOpacity = {};
  WelcomeHelpScene::Frame& was = a.help->scene;
  const WelcomeHelpScene::Frame& is = b.help->scene;
  was.query = is.query;
  was.focusRing = is.focusRing;
  was.resultCount = is.resultCount;
  was.firstResultHighlighted = is.firstResultHighlighted;
  was.menuOpacity = is.menuOpacity;
  was.helpItemHighlighted = is.helpItemHighlighted;
  const WelcomeHelpScene::Frame& from = before.help->scene;
  // Unseen, the window's size paints nothing.
  const bool unseen = from.windowOpacity <= 0 && is.windowOpacity <= 0;
  if (unseen) was.windowScale = is.windowScale;
  if (a != b || (!unseen && is.windowScale != 1)) return std::nullopt;
  ChangedParts changed;
  if (!is.showResults) {
    const WelcomeDemoDrawing::HelpHome home = WelcomeDemoDrawing::helpHome();
    const auto cards = [&](const auto& fromOpacity, const auto& toOpacity, const std::vector<platform::Rect>& places) {
      for (size_t i = 0; i < fromOpacity.size() && i < places.size(); ++i) {
        if (fromOpacity[i] != toOpacity[i]) changed.add(places[i]);
      }
    };
    cards(before.help->topicOpacity, after.help->topicOpacity, home.cards[0]);
    cards(before.help->remoteTopicOpacity, after.help->remoteTopicOpacity, home.cards[1]);
  }
  if (from.menuOpacity != is.menuOpacity || from.helpItemHighlighted != is.helpItemHighlighted) {
    const WelcomeDemoDrawing::HelpMenu menu = WelcomeDemoDrawing::helpMenu();
    changed.add(welcome_drawing::shadowedBounds(menu.menu, 14, {0, 6}));
    changed.add(menu.title);
  }
  const WelcomeDemoDrawing::HelpSearch search = WelcomeDemoDrawing::helpSearch();
  // The field lies under the stage's rounded corner: a band across the top,
  // as for the banner.
  if (from.query != is.query || from.focusRing != is.focusRing) {
    changed.add({{0, 0}, {WelcomeDemo::stage.width, search.field.maxY()}});
  }
  if (is.showResults) {
    for (size_t i = 0; i < search.results.size(); ++i) {
      const bool shown = i < from.resultCount, showing = i < is.resultCount;
      const bool lit = i == 0 && from.firstResultHighlighted != is.firstResultHighlighted;
      if (shown != showing || ((shown || showing) && lit)) changed.add(search.results[i]);
    }
  }
  return changed.parts;
}

// The frame without what the terminal window draws inside its terminal
// area: the columns, the overview and the key cap over them.
WelcomeDemoFrame withoutTerminalArea(WelcomeDemoFrame frame) {
  frame.window->columns.clear();
  frame.window->overview.reset();
  frame.keycap.reset();
  return frame;
}

// The frame without the pan and the title bar's navigator, whose viewport
// and labels follow the columns as they pan.
WelcomeDemoFrame withoutNavigator(WelcomeDemoFrame frame) {
  frame.window->chrome.navigator = {};
  frame.window->pan = 0;
  return frame;
}

// What of the terminal area a row of query panes changes as it pans
// alone: the band of their text across where each was and is, and their
// rounded edges where they were and are. Below their text they are one
// colour. False for other columns or another change.
bool addPannedQueryPanes(ChangedParts& changed, const WelcomeDemoFrame::TerminalWindow& a,
                         const WelcomeDemoFrame::TerminalWindow& b) {
  if (a.overview || b.overview || a.columns != b.columns) return false;
  using welcome_drawing::Metrics;
  const platform::Rect area = Metrics::area;
  const double step = welcome_drawing::monoLineHeight() + Metrics::lineSpacing;
  double offset = 0;
  for (const WelcomeDemoFrame::Column& column : b.columns) {
    const double width = column.column.width;
    if (column.content.kind != WelcomeCanvasScene::Content::sql || column.opacity != 1) return false;
    const double lines =
        double(WelcomeTerminalsScene::sqlTerminal(width, WelcomeDemoDrawing::cellWidth()).size());
    const double from = area.minX() + offset - a.pan, to = area.minX() + offset - b.pan;
    const double left = std::min(from, to), travel = std::abs(to - from);
    changed.add(platform::Rect{{left, area.minY()}, {travel + width, Metrics::padding.height + lines * step}}
                    .intersection(area));
    // The left edge and its corners, then the right.
    for (const double x : {left, left + width - Metrics::radius}) {
      changed.add(platform::Rect{{x, area.minY()}, {travel + Metrics::radius, area.size.height}}.intersection(area));
    }
    offset += width + Metrics::gap;
  }
  return true;
}

// A change inside the terminal area alone, its title bar and rail as they
// were but for the navigator: the overview as it zooms, an agent's
// terminals as they print, the columns and the navigator as they pan.
std::optional<Parts> terminalAreaChange(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  const WelcomeDemoFrame a = withoutTerminalArea(before), b = withoutTerminalArea(after);
  const bool navigatorMoved = a != b;
  if (navigatorMoved && withoutNavigator(a) != withoutNavigator(b)) return std::nullopt;
  ChangedParts changed;
  if (!navigatorMoved || !addPannedQueryPanes(changed, *before.window, *after.window)) {
    changed.add(welcome_drawing::Metrics::area);
  }
  if (navigatorMoved) {
    changed.add(WelcomeDemoDrawing::navigatorTrack());
    for (const auto* frame : {&before, &after}) {
      for (const WelcomeCanvasScene::Label& label : frame->window->chrome.navigator.labels) {
        changed.add(WelcomeDemoDrawing::navigatorLabelBounds(label));
      }
    }
  }
  for (const auto& keycap : {before.keycap, after.keycap}) {
    if (keycap) changed.add(WelcomeDemoDrawing::keycapPlace(*keycap).drawn);
  }
  // The title bar just above the area: drawn apart, each would lay out the
  // other's text again for nothing.
  return changed.joined();
}

}  // namespace

std::optional<std::vector<platform::Rect>> WelcomeDemoDrawing::changedParts(const WelcomeDemoFrame& before,
                                                                           const WelcomeDemoFrame& after) {
  if (before == after) return Parts{};
  if (before.notifications && after.notifications) return notificationsChange(before, after);
  if (before.help && after.help) return helpChange(before, after);
  if (before.settings && after.settings) {
    if (std::optional<Parts> search = settingsChange(before, after)) return search;
  }
  if (before.window && after.window) {
    if (std::optional<Parts> fade = fadeChange(before, after)) return fade;
  }
  if (before.ssh && after.ssh) {
    if (std::optional<Parts> upload = uploadChange(before, after)) return upload;
  }
  if (before.links && after.links) {
    if (std::optional<Parts> links = linksChange(before, after)) return links;
  }
  if (std::optional<Parts> pointers = pointerChange(before, after)) return pointers;
  if (before.window && after.window) {
    if (std::optional<Parts> printed = printChange(before, after)) return printed;
    return terminalAreaChange(before, after);
  }
  return std::nullopt;
}

std::optional<platform::Rect> WelcomeDemoDrawing::changedArea(const WelcomeDemoFrame& before,
                                                              const WelcomeDemoFrame& after) {
  const std::optional<Parts> parts = changedParts(before, after);
  if (!parts) return std::nullopt;
  platform::Rect area;
  for (const platform::Rect& part : *parts) area = area.isEmpty() ? part : area.unionWith(part);
  return area;
}

bool WelcomeDemoDrawing::paintsOtherwise(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after) {
  if (before == after) return false;
  const std::optional<Parts> parts = changedParts(before, after);
  if (!parts) return true;
  const platform::Rect stage{{0, 0}, WelcomeDemo::stage};
  return std::ranges::any_of(*parts, [&](const platform::Rect& part) { return !part.intersection(stage).isEmpty(); });
}

bool WelcomeDemoDrawing::onlyThePointerCreeps(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after,
                                              double pixelsPerPoint) {
  if (!(pixelsPerPoint > 0) || !before.window || !before.window->overview || !after.window ||
      !after.window->overview) {
    return false;
  }
  const WelcomeDemo::PointerPlacement& was = before.window->overview->cursor.pointer;
  WelcomeDemoFrame moved = after;
  WelcomeDemo::PointerPlacement& is = moved.window->overview->cursor.pointer;
  if (is == was || is.scale != was.scale || is.frame.size != was.frame.size) return false;
  const auto creeps = [&](double from, double to) { return std::abs(to - from) * pixelsPerPoint < 1; };
  if (!creeps(was.frame.minX(), is.frame.minX()) || !creeps(was.frame.minY(), is.frame.minY())) return false;
  is = was;
  return moved == before;
}

}  // namespace orvane
