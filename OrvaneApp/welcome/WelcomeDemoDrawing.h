// Paints the welcome demonstration with cairo and Pango: the primitives
// every scene is built from (window buttons, pointer, status ring, prompt,
// terminal text, settings page header, sample terminal) and the stage that
// scales the 960 × 540 scene into the space offered. Coordinates are stage
// points with the origin at the top-left, so the context must be flipped.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/ui/AppIcon.h"
#include "OrvaneApp/welcome/WelcomeCanvasScene.h"
#include "OrvaneApp/welcome/WelcomeDemo.h"
#include "OrvaneApp/welcome/WelcomeDemoFrame.h"
#include "OrvaneApp/welcome/WelcomeNotificationScene.h"
#include "OrvaneApp/welcome/WelcomeSshScene.h"
#include "OrvaneApp/welcome/WelcomeTerminalsScene.h"
#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;

namespace orvane {

class WelcomeProgramIcons;

struct WelcomeDemoDrawing {
  using Color = WelcomeDemo::Color;

  struct Font {
    double size = 13;
    bool bold = false;
    bool mono = false;
  };
  enum class Align { leading, centre };

  static void setColor(cairo_t* cr, Color color, double opacity = 1);
  static void fillRect(cairo_t* cr, const platform::Rect& rect, Color color, double radius = 0);
  // A soft drop shadow under a rounded shape. Under a shape then filled
  // opaque, the part it covers is left unpainted.
  enum class Under { anything, opaqueShape };
  static void shadow(cairo_t* cr, const platform::Rect& shape, double radius, double blur,
                     platform::Point offset, double opacity, Under under = Under::anything);
  static void fillCircle(cairo_t* cr, platform::Point centre, double diameter, Color color);

  // Draws text with its top-left corner at `at` (or centred in `width`),
  // wrapping at `width` when it is positive; returns the size it took.
  static platform::Size text(cairo_t* cr, platform::Point at, std::string_view text, const Font& font,
                             Color color, double width = 0, Align align = Align::leading,
                             double lineSpacing = 0);
  // The same for Pango markup (escape outside text with g_markup_escape_text).
  static platform::Size markup(cairo_t* cr, platform::Point at, std::string_view markup, const Font& font,
                               Color color, double width = 0, Align align = Align::leading,
                               double lineSpacing = 0);
  // Measured as drawn through the context of the last text drawn, or of
  // beginText's since.
  static platform::Size measure(std::string_view text, const Font& font, double width = 0);
  // A drawing through `cr` starts: what it measures before it draws text is
  // measured for `cr`, whatever was drawn before.
  static void beginText(cairo_t* cr);

  static const Font& monoFont();
  static double cellWidth();

  // Primitives, each placed by its top-left corner unless it says otherwise.
  // The desktop's close button at the right end of a window's title bar,
  // centred on `centreY`, its right edge at `right`.
  static void windowButtons(cairo_t* cr, double centreY, double right = WelcomeDemo::stage.width - 12);
  static void pointer(cairo_t* cr, const WelcomeDemo::PointerPlacement& placement, bool hand = false);
  // A 14 × 14 ring; `opacity` is the arc's (WelcomeDemo::statusRingOpacity).
  static void statusRing(cairo_t* cr, platform::Point origin, Color color, double fill, double opacity = 1);
  // One prompt line; returns its height.
  static double prompt(cairo_t* cr, platform::Point origin, std::string_view directory,
                       std::string_view command, bool cursor);
  // The padded text block of a terminal pane filling `frame`.
  static void terminalText(cairo_t* cr, const platform::Rect& frame, const std::vector<std::string>& lines);
  static void pageHeader(cairo_t* cr, platform::Point origin, std::string_view title,
                         std::string_view subtitle = {});
  static void terminal(cairo_t* cr, const platform::Rect& frame, size_t index, bool building);

  // An icon's artwork in its rounded tile filling `frame`; without
  // artwork the application's own tile.
  static void appIcon(cairo_t* cr, const platform::Rect& frame, const std::optional<AppIconImage>& image);
  static void appIcon(cairo_t* cr, const platform::Rect& frame, AppIcon icon = AppIcon::oneBit);

  // The title-bar navigator of the canvas terminal window, at its place.
  static void navigator(cairo_t* cr, const WelcomeCanvasScene::Navigator& navigator);
  // Where a label of the navigator draws, and its track, in the stage's
  // coordinates.
  static platform::Rect navigatorLabelBounds(const WelcomeCanvasScene::Label& label);
  static platform::Rect navigatorTrack();
  // The workspace rail down the left edge: carets at the top and, for a
  // count of one or more, the count's badge at the bottom.
  static void rail(cairo_t* cr, const std::vector<WelcomeCanvasScene::Caret>& carets, double height,
                   std::optional<Color> caretColor, int count, std::optional<Color> countColor);
  // Lines of coloured runs as a terminal pane's padded text.
  static void terminalLines(cairo_t* cr, const platform::Rect& frame,
                            const std::vector<WelcomeTerminalsScene::Line>& lines);

  // A program's logo as a one-colour template fitted in a `size` square
  // centred in `box`, else the named symbol in that colour. With a
  // `pictureSize`, the logo is a picture painted once at that size and
  // drawn scaled, for a logo that zooms.
  static void programIcon(cairo_t* cr, std::string_view name, std::string_view symbol, Color color,
                          const platform::Rect& box, double size, double pictureSize = 0);
  static void programIcon(cairo_t* cr, WelcomeProgramIcons& icons, std::string_view name,
                          std::string_view symbol, Color color, const platform::Rect& box, double size,
                          double pictureSize = 0);

  // The whole demonstration scaled into `offered` (s = width / 960).
  static void stage(cairo_t* cr, const WelcomeDemoFrame& frame, const platform::Rect& offered);
  static void stage(cairo_t* cr, const WelcomeDemo& demo, const platform::Rect& offered);
  static WelcomeDemoFrame frame(const WelcomeDemo& demo) { return WelcomeDemoFrame::of(demo, cellWidth()); }
  // The parts of the stage, in stage points, where `after` can paint other
  // pixels than `before` (they may overlap): none for equal frames, nullopt
  // when it cannot tell or the change may reach anywhere.
  static std::optional<std::vector<platform::Rect>> changedParts(const WelcomeDemoFrame& before,
                                                                 const WelcomeDemoFrame& after);
  // Their union: empty for equal frames.
  static std::optional<platform::Rect> changedArea(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after);
  // Whether `after` can paint any pixel of the stage otherwise than `before`.
  static bool paintsOtherwise(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after);
  // Whether `after` differs from `before` only in the overview's pointer,
  // moved by less than a device pixel either way at `pixelsPerPoint`.
  static bool onlyThePointerCreeps(const WelcomeDemoFrame& before, const WelcomeDemoFrame& after,
                                   double pixelsPerPoint);

  // Where the notifications slide's activity list and its rows stand, at
  // full size.
  struct ActivityList {
    platform::Rect list;
    std::vector<platform::Rect> rows;
    std::vector<platform::Rect> rings;  // each row's status ring
    // Each row's detail line and, for a row with one, its progress bar
    // (else empty), right of its icon.
    std::vector<platform::Rect> details, bars;
    double textLeft = 0;                // right of the rows' icons
  };
  static ActivityList activityList(const WelcomeNotificationScene::Frame& frame);
  // The top of the notifications pane's terminal line `n` (the prompt's is 0).
  static double notificationLineTop(size_t n);
  // Where the notifications slide's banner stands, its shadow left out.
  static platform::Rect notificationBanner(const WelcomeNotificationScene::Frame& frame);

  // Where the overview's key cap stands at full size, and what it draws
  // with its shadow.
  struct Keycap {
    platform::Rect cap;
    platform::Rect drawn;
  };
  static Keycap keycapPlace(const WelcomeOverviewScene::Keycap& keycap);
  // Where the help window's home page, at full size, puts the top of its
  // first card, and the heading and cards of each grid of topics (the
  // terminals', then the remote ones).
  struct HelpHome {
    double firstCardTop = 0;
    std::array<double, 2> headingTops{};
    std::array<std::vector<platform::Rect>, 2> cards;
  };
  static HelpHome helpHome();
  // Where the help window, at full size, puts its search field and the
  // cards of its search results.
  struct HelpSearch {
    platform::Rect field;
    std::vector<platform::Rect> results;
  };
  static HelpSearch helpSearch();
  // The Help menu where it opens, and the highlight of its title in the
  // menu bar while it is open.
  struct HelpMenu {
    platform::Rect menu;
    platform::Rect title;
  };
  static HelpMenu helpMenu();
  // Where the settings window, at full size, puts its search field, the
  // left end of the text typed into it, and the rows of its search results.
  struct SettingsSearch {
    platform::Rect field;
    double textLeft = 0;
    std::vector<platform::Rect> results;
  };
  static SettingsSearch settingsSearch();
  // The upload card over the remote shell, and its progress bar with the
  // caption under it, in stage points.
  struct UploadCard {
    platform::Rect card, progress;
  };
  static UploadCard uploadCard(const WelcomeSshScene::Frame& frame);
  // Where the links slide's preview window draws at full size, its shadow
  // included.
  static platform::Rect linkPreviewBounds();
  // Where the ssh slide's dragged file draws.
  static platform::Rect sshGhostBounds(const WelcomeSshScene::Frame& frame);

 private:
  static platform::Size show(cairo_t* cr, platform::Point at, std::string_view text, bool isMarkup,
                             const Font& font, Color color, double width, Align align, double lineSpacing);
  static void layer(cairo_t* cr, const WelcomeDemoFrame& frame, WelcomeDemo::Layer layer);
  static void terminalWindow(cairo_t* cr, const WelcomeDemoFrame& frame);
  // The terminal window's columns panned by `pan`, in the terminal area.
  static void columns(cairo_t* cr, const WelcomeDemoFrame& frame, double pan);
  // The same at the window's pan; while it moves, on whole pixels.
  static void pannedColumns(cairo_t* cr, const WelcomeDemoFrame& frame);
  static void columnContent(cairo_t* cr, const WelcomeDemoFrame& frame, const WelcomeDemoFrame::Column& column,
                            const platform::Rect& pane);
  static void sshTerminal(cairo_t* cr, const WelcomeSshScene::Frame& frame, const platform::Rect& pane);
  static void helpDemo(cairo_t* cr, const WelcomeDemoFrame& frame);
  static void settingsDemo(cairo_t* cr, const WelcomeSettingsScene::Frame& frame);
  static void shareCard(cairo_t* cr);
  static void notificationDemo(cairo_t* cr, const WelcomeDemoFrame::Notifications& frame);
  // The activity list at full size, placed by `placed`.
  static void activityListContent(cairo_t* cr, const WelcomeNotificationScene::Frame& frame,
                                  const ActivityList& placed);
  static void uploadCover(cairo_t* cr, const WelcomeSshScene::Frame& frame);
  static void sshOverlay(cairo_t* cr, const WelcomeSshScene::Frame& frame, bool ghost);
  static void linkedTerminal(cairo_t* cr, const WelcomeLinksScene::Frame& frame, const platform::Rect& pane);
  static void linkFlow(cairo_t* cr, const WelcomeLinksScene::Frame& frame);
  static void linkPreview(cairo_t* cr, const WelcomeLinksScene::Frame& frame, const platform::Rect& window);
  static void overviewLayer(cairo_t* cr, const WelcomeDemoFrame::Overview& overview);
  static void overviewKeycap(cairo_t* cr, const WelcomeOverviewScene::Keycap& keycap);
};

}  // namespace orvane
