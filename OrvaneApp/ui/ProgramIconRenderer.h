// Draws the 18-point program tiles that stand for a pane's program: a
// rounded square in the program's brand colour (or a neutral grey) with its
// logo, a two-letter digram or a symbol. Logos and colours come from the
// "SimpleIcons" (brands) and "AgentIcons" (coding agents) folders of the
// resources. Every tile, logo and colour file is made or read once per
// process and kept; tiles are vector drawings, sharp at any size.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

// A logo's outline in a 24-unit square, y downward, as SVG path data.
struct ProgramLogo {
  std::string pathData;
  bool evenOdd = false;
  friend bool operator==(const ProgramLogo&, const ProgramLogo&) = default;
};

// What a tile image draws; the images are shared, so one program always
// gives the same image object.
struct ProgramTile {
  using Colour = TerminalProcessIdentity::Colour;
  TerminalProcessIdentity::Icon icon;
  Colour fill{};
  bool branded = false;
  double glyphWhite = 0;  // grey level of the logo, digram or symbol
  double borderWhite = 0;
  double borderAlpha = 0;
  std::optional<ProgramLogo> logo;
};

// The measures of a tile drawn into a destination rectangle.
struct ProgramTileLayout {
  platform::Rect fillRect;
  double fillRadius = 0;
  platform::Rect borderRect;
  double borderRadius = 0;
  double borderWidth = 0;
  platform::Rect content;
  double digramSize = 0;
  double digramKerning = 0;
  double symbolPointSize = 0;
};

struct ProgramIconRenderer {
  static constexpr double side = 18;
  using Tile = std::shared_ptr<const ProgramTile>;

  static Tile tile(const TerminalProcessIdentity::Icon& icon, bool dark);
  static ProgramTile::Colour fill(const TerminalProcessIdentity::Icon& icon, bool dark);
  static ProgramTileLayout layout(platform::Rect destination);

  // "colors.txt": a name and six hex digits per line; the first line of a
  // name wins, lines of another shape are skipped.
  static std::map<std::string, std::string, std::less<>> parseColors(std::string_view text);

  // Where logos are read; the bundle's resources unless set. Setting it
  // forgets what was read, so tests can point at their own folder.
  static void setResourceDirectory(std::optional<std::string> folder);
};

}  // namespace orvane
