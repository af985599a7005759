#include "OrvaneApp/session/LayoutDocument.h"

#include <charconv>
#include <cmath>

namespace orvane {

namespace {

double roundedTo(double value, double scale) { return std::round(value * scale) / scale; }

std::string hexadecimal(unsigned value) {
  char buffer[8];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string out(buffer, end);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

LayoutDocument::Pane documentPane(const TerminalSession::Pane& leaf, std::optional<double> share) {
  if (const auto* terminal = leaf.terminal()) {
    return LayoutDocument::Pane::terminal(terminal->id ? std::optional(layoutID(*terminal->id)) : std::nullopt,
                                          terminal->name, share, LayoutDocument::writtenZoom(terminal->zoom),
                                          terminal->title, terminal->directory);
  }
  const auto& preview = *leaf.preview();
  std::optional<LayoutDocument::Background> background;
  if (preview.background == "orvane") background = LayoutDocument::Background::orvane;
  return LayoutDocument::Pane::preview(preview.id ? std::optional(layoutID(*preview.id)) : std::nullopt, preview.name,
                                       share, LayoutDocument::writtenZoom(preview.zoom), preview.url, background);
}

}  // namespace

std::string layoutID(const SessionUUID& id) {
  std::string out;
  for (char c : id.lowercase())
    if (c != '-') out.push_back(c);
  return out;
}

std::optional<SessionUUID> layoutIDParse(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != '-') digits.push_back(c);
  if (digits.size() != 32) return std::nullopt;
  digits.insert(20, 1, '-');
  digits.insert(16, 1, '-');
  digits.insert(12, 1, '-');
  digits.insert(8, 1, '-');
  return SessionUUID::parse(digits);
}

double layoutZoomNormalized(std::optional<double> zoom) {
  if (!zoom || !std::isfinite(*zoom) || *zoom < LayoutDocument::minimumZoom || *zoom > LayoutDocument::maximumZoom ||
      std::fabs(*zoom - 1) <= 0.0005)
    return 1;
  return *zoom;
}

std::optional<double> layoutZoomSaved(std::optional<double> zoom) {
  const double factor = layoutZoomNormalized(zoom);
  return factor == 1 ? std::nullopt : std::optional(factor);
}

std::string layoutQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += "\\u{" + hexadecimal(static_cast<unsigned char>(c)) + "}";
        } else {
          out.push_back(c);
        }
    }
  }
  return out + "\"";
}

std::string layoutNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string scientific(buffer, end);
  const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
  if (value != 0 && (exponent < -4 || exponent >= 16)) return scientific;
  auto [fixedEnd, fixedError] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string fixed(buffer, fixedEnd);
  if (fixed.find('.') == std::string::npos) fixed += ".0";
  return fixed;
}

double LayoutDocument::Pane::factor() const { return layoutZoomNormalized(zoom); }

LayoutDocument::Pane LayoutDocument::Pane::terminal(std::optional<std::string> id, std::optional<std::string> alias,
                                                    std::optional<double> share, std::optional<double> zoom,
                                                    std::optional<std::string> title,
                                                    std::optional<std::string> directory) {
  return Pane{Kind::terminal, std::move(id), std::move(alias), share, zoom, std::move(title), std::move(directory),
              std::nullopt, std::nullopt};
}

LayoutDocument::Pane LayoutDocument::Pane::preview(std::optional<std::string> id, std::optional<std::string> alias,
                                                   std::optional<double> share, std::optional<double> zoom,
                                                   std::optional<std::string> url,
                                                   std::optional<Background> background) {
  return Pane{Kind::preview, std::move(id), std::move(alias), share, zoom, std::nullopt, std::nullopt, std::move(url),
              background};
}

LayoutDocument LayoutDocument::of(const TerminalSession::Workspace& saved, std::optional<std::string> name,
                                  std::optional<std::string> windowName,
                                  const std::function<double(const TerminalSession::Canvas::Column&)>& characters) {
  LayoutDocument document;
  if (windowName) document.window = Window{std::move(windowName)};
  if (saved.id) document.workspace.id = layoutID(*saved.id);
  document.workspace.name = std::move(name);
  for (const auto& column : saved.canvas.columns) {
    const auto leaves = flatten(column.layout);
    std::vector<double> shares;
    for (const auto& leaf : leaves) shares.push_back(leaf.second);
    const auto written = writtenShares(shares);
    Column out;
    for (size_t i = 0; i < leaves.size(); ++i) out.panes.push_back(documentPane(leaves[i].first, written[i]));
    const double width = characters(column);
    out.width = std::isfinite(width) ? static_cast<int64_t>(std::clamp(std::round(width), 1.0, 5000.0)) : 1;
    if (column.pinned == true) out.pinned = true;
    document.workspace.columns.push_back(std::move(out));
  }
  return document;
}

std::vector<std::pair<TerminalSession::Pane, double>> LayoutDocument::flatten(const TerminalSession::Pane& tree) {
  const auto* node = tree.split();
  if (!node) return {{tree, 1.0}};
  auto out = flatten(*node->first);
  for (auto& leaf : out) leaf.second *= node->ratio;
  for (auto& leaf : flatten(*node->second)) out.emplace_back(std::move(leaf.first), leaf.second * (1 - node->ratio));
  return out;
}

std::vector<std::optional<double>> LayoutDocument::writtenShares(const std::vector<double>& shares) {
  std::vector<std::optional<double>> out(shares.size());
  double sum = 0;
  for (double share : shares) sum += share;
  if (!(sum > 0)) return out;
  bool equal = true;
  for (double share : shares) equal &= std::fabs(share / sum - 1.0 / static_cast<double>(shares.size())) < 0.0015;
  if (equal) return out;
  for (size_t i = 0; i < shares.size(); ++i) out[i] = roundedTo(shares[i] / sum, 1000);
  return out;
}

std::optional<double> LayoutDocument::writtenZoom(std::optional<double> zoom) {
  auto saved = layoutZoomSaved(zoom);
  if (!saved) return std::nullopt;
  return roundedTo(*saved, 10000);
}

std::string LayoutDocument::expand(std::string_view directory, std::string_view home) {
  std::string path(directory);
  if (directory == "~") path = home;
  else if (directory.starts_with("~/")) path = std::string(home) + std::string(directory.substr(1));
  const bool absolute = path.starts_with('/');
  std::vector<std::string> parts;
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." && absolute) {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out.empty() ? path : out;
}

std::vector<std::string> LayoutDocument::aliases() const {
  std::vector<std::string> out;
  for (const auto& column : workspace.columns)
    for (const auto& pane : column.panes)
      if (pane.alias) out.push_back(*pane.alias);
  return out;
}

std::optional<SessionUUID> LayoutDocument::match(const std::optional<std::string>& id,
                                                 const std::optional<std::string>& alias,
                                                 const std::vector<LivePane>& live) {
  if (auto wanted = id ? layoutIDParse(*id) : std::nullopt) {
    for (const auto& pane : live)
      if (pane.id == *wanted) return pane.id;
  }
  if (alias) {
    for (const auto& pane : live)
      if (pane.alias == *alias) return pane.id;
  }
  return std::nullopt;
}

}  // namespace orvane
