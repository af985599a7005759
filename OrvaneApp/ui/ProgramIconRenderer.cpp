/*
 * Turns a program's icon description into a shared tile record with fill, glyph grey, border and
 * logo outline. The logo set and name are picked first, and that same pair leads to both the
 * colour in colors.txt and the SVG file. Results go into one process-wide group of caches, failed
 * reads included, so a file that changes on disk is not seen until setResourceDirectory clears
 * them. The layout step stands apart: it touches no cache and only scales the tile's measures to a
 * rectangle.
 */
#include "OrvaneApp/ui/ProgramIconRenderer.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/foundation/Bundle.h"

namespace orvane {
namespace {

using Icon = TerminalProcessIdentity::Icon;
using Colour = ProgramTile::Colour;

struct Caches {
  // The outer optional tells whether the folder was looked up yet, the inner one whether there is
  // a folder at all.
  std::optional<std::optional<std::string>> resources;
  // Keyed by appearance too, since the neutral fill and the border differ between light and dark.
  std::map<std::pair<Icon, bool>, ProgramIconRenderer::Tile> tiles;
  std::map<std::string, std::optional<ProgramLogo>, std::less<>> logos;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> colors;
};

Caches& caches() {
  static Caches all;
  return all;
}

const std::optional<std::string>& resourceDirectory() {
  auto& cached = caches().resources;
  if (!cached) cached = platform::Bundle::main().resourcePath();
  return *cached;
}

std::optional<std::string> readResource(const std::string& relative) {
  const auto& folder = resourceDirectory();
  if (!folder) return std::nullopt;
  std::ifstream file(*folder + "/" + relative, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The logo set and name of a description: brands before agents.
std::optional<std::pair<std::string_view, std::string>> logoName(const Icon& icon) {
  if (icon.brand) return std::pair{std::string_view("SimpleIcons"), *icon.brand};
  if (icon.lobe) return std::pair{std::string_view("AgentIcons"), *icon.lobe};
  return std::nullopt;
}

// Looks only in the set that logoName picked: a brand without a colour line there gives none, even
// if the icon also has an agent name.
std::optional<Colour> brandColor(const Icon& icon) {
  auto name = logoName(icon);
  if (!name) return std::nullopt;
  auto& colors = caches().colors;
  auto set = colors.find(name->first);
  if (set == colors.end()) {
    auto text = readResource(std::string(name->first) + "/colors.txt");
    // A missing file is stored as an empty map, which keeps later lookups from trying to open it
    // again.
    set = colors.emplace(name->first, ProgramIconRenderer::parseColors(text.value_or(""))).first;
  }
  auto hex = set->second.find(name->second);
  if (hex == set->second.end()) return std::nullopt;
  return TerminalProcessIdentity::rgb(hex->second);
}

// The d attribute of the first path element.
std::optional<std::string> firstPathData(std::string_view svg) {
  auto element = svg.find("<path");
  while (element != std::string_view::npos) {
    // The character after the five of "<path" must end the element name, so that "<pathway" is
    // passed over. At the end of the text it counts as NUL and does not match.
    char after = element + 5 < svg.size() ? svg[element + 5] : '\0';
    if (after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '/' || after == '>') break;
    element = svg.find("<path", element + 5);
  }
  if (element == std::string_view::npos) return std::nullopt;
  auto end = svg.find('>', element);
  std::string_view tag = svg.substr(element, end == std::string_view::npos ? std::string_view::npos : end - element);
  // Whitespace must come before "d=", which rules out the tail of a name such as "id=". Since the
  // tag starts with "<path", a match is never at index 0 and reading at - 1 stays in range.
  for (size_t at = tag.find("d="); at != std::string_view::npos; at = tag.find("d=", at + 2)) {
    char before = tag[at - 1];
    if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
    if (at + 2 >= tag.size()) return std::nullopt;
    char quote = tag[at + 2];
    if (quote != '"' && quote != '\'') return std::nullopt;
    auto close = tag.find(quote, at + 3);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(at + 3, close - at - 3));
  }
  return std::nullopt;
}

std::optional<ProgramLogo> logo(const Icon& icon) {
  auto name = logoName(icon);
  if (!name) return std::nullopt;
  std::string key = std::string(name->first) + "/" + name->second + ".svg";
  auto& logos = caches().logos;
  if (auto found = logos.find(key); found != logos.end()) return found->second;
  std::optional<ProgramLogo> result;
  if (auto svg = readResource(key)) {
    auto data = firstPathData(*svg);
    // The even-odd rule is searched for in the whole file, because it may stand on the svg element
    // instead of the path.
    if (data && !data->empty()) result = ProgramLogo{*data, svg->find("fill-rule=\"evenodd\"") != std::string::npos};
  }
  logos.emplace(key, result);
  return result;
}

}  // namespace

std::map<std::string, std::string, std::less<>> ProgramIconRenderer::parseColors(std::string_view text) {
  std::map<std::string, std::string, std::less<>> colors;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> pieces;
    // Splitting at single spaces yields empty pieces for leading or repeated spaces; dropping them
    // lets "  node   5FA04E  " still count as two words.
    for (std::string piece; std::getline(words, piece, ' ');) {
      if (!piece.empty()) pieces.push_back(piece);
    }
    if (pieces.size() == 2) colors.try_emplace(pieces[0], pieces[1]);
  }
  return colors;
}

// Gives the same colour as the tile's fill without making a tile or reading the logo.
Colour ProgramIconRenderer::fill(const Icon& icon, bool dark) {
  return brandColor(icon).value_or(TerminalProcessIdentity::neutralTile(dark));
}

ProgramIconRenderer::Tile ProgramIconRenderer::tile(const Icon& icon, bool dark) {
  auto& tiles = caches().tiles;
  if (auto found = tiles.find({icon, dark}); found != tiles.end()) return found->second;
  auto made = std::make_shared<ProgramTile>();
  made->icon = icon;
  auto brand = brandColor(icon);
  made->branded = brand.has_value();
  made->fill = brand.value_or(TerminalProcessIdentity::neutralTile(dark));
  bool light = TerminalProcessIdentity::tileGlyphIsLight(made->fill);
  // Glyphs on a brand colour are pure white or black; on the neutral grey they are softened to
  // 0.97 or 0.1.
  made->glyphWhite = light ? (made->branded ? 1 : 0.97) : (made->branded ? 0 : 0.1);
  made->borderWhite = dark ? 1 : 0;
  made->borderAlpha = TerminalProcessIdentity::tileNeedsStrongBorder(made->fill, dark) ? (dark ? 0.45 : 0.4) : 0.22;
  made->logo = logo(icon);
  tiles.emplace(std::pair{icon, dark}, made);
  return made;
}

// The scale comes from the width alone, so destinations are expected to be square. A width of 36
// gives u = 2: radius 9, border width 1 and a content box inset by 6 on each side.
ProgramTileLayout ProgramIconRenderer::layout(platform::Rect r) {
  double u = r.size.width / side;
  ProgramTileLayout out;
  out.fillRect = r;
  out.fillRadius = 4.5 * u;
  out.borderRect = r.insetBy(0.25 * u, 0.25 * u);
  out.borderRadius = 4.25 * u;
  out.borderWidth = 0.5 * u;
  out.content = r.insetBy(3 * u, 3 * u);
  out.digramSize = 9.5 * u;
  out.digramKerning = -0.3 * u;
  out.symbolPointSize = 10.5 * u;
  return out;
}

void ProgramIconRenderer::setResourceDirectory(std::optional<std::string> folder) {
  caches() = Caches{};
  // Assigning fills the outer optional even when the folder is none, so resourceDirectory then
  // returns none and does not ask the bundle.
  caches().resources = std::move(folder);
}

}  // namespace orvane
