// The icon half of the foreground program's identity: the table of program
// icons, the rules that pick the icon for a program, its interpreter or a
// remote machine, and the colour rules that keep logos and tiles legible
// in dark and light appearance.

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "OrvaneApp/jobs/TerminalProcessIdentity.h"

namespace orvane {
namespace {

using Icon = TerminalProcessIdentity::Icon;
using IconRow = TerminalProcessIdentity::IconRow;
using Colour = TerminalProcessIdentity::Colour;

// One row can serve several names, so the digram stays empty here and icon() derives it from the
// name being looked up: aider, crush and droid share a row yet come out as Ai, Cr and Dr.
IconRow row(std::vector<std::string> names, std::optional<std::string> brand, std::optional<std::string> lobe,
            std::string symbol, bool tile) {
  return {std::move(names), Icon{std::move(brand), std::move(lobe), std::move(symbol), std::nullopt, tile}};
}

// Flattens the table into one entry per name, built on the first call and kept for the life of the
// process. Lookups fold their key to lower case first, so a name written in the table with a
// capital would not be found.
const std::map<std::string, Icon>& icons() {
  static const std::map<std::string, Icon> byName = [] {
    std::map<std::string, Icon> out;
    for (const auto& entry : TerminalProcessIdentity::iconTable()) {
      for (const auto& name : entry.names) out.try_emplace(name, entry.icon);  // the first row wins
    }
    return out;
  }();
  return byName;
}

// Keys must stay in lower case, because remoteIcon folds the kind before it looks here. Several
// kinds may share a symbol, as desktop and imac do.
const std::map<std::string, std::string>& remoteKindSymbols() {
  static const std::map<std::string, std::string> symbols{
      {"server", "server.rack"}, {"desktop", "desktopcomputer"}, {"laptop", "laptopcomputer"},
      {"imac", "desktopcomputer"}, {"macbook", "macbook"}, {"macmini", "macmini"},
      {"macstudio", "macstudio"}, {"macpro", "macpro.gen3"},
  };
  return symbols;
}

// Works byte by byte, which suits the ASCII names in the tables. The lambda takes an unsigned char
// because std::tolower is undefined for negative values, which a plain char holding a UTF-8 byte
// can have.
std::string lowerIconName(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Four bytes are the longest UTF-8 sequence. The unsafe macro does no checking, so the caller must
// pass a valid code point; digram does, as it drops the negative values that mark malformed input.
std::string encode(UChar32 c) {
  char buffer[4];
  int32_t n = 0;
  U8_APPEND_UNSAFE(buffer, n, c);
  return std::string(buffer, static_cast<size_t>(n));
}

// Upper-casing one character may give several (ß gives SS).
std::string upperFull(UChar32 c) {
  // A code point above U+FFFF takes two UTF-16 units, hence the pair.
  UChar source[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, c);
  // Unicode's longest upper-case expansion is three characters, so eight units leave room to
  // spare. Each unit needs at most three bytes in UTF-8, so 32 bytes hold the converted result as
  // well.
  UChar upper[8];
  UErrorCode status = U_ZERO_ERROR;
  // The empty locale selects ICU's root rules, so the result does not follow the user's language;
  // under Turkish rules a plain i would become a dotted capital.
  int32_t n = u_strToUpper(upper, 8, source, length, "", &status);
  // If the full mapping fails, the one-to-one mapping still gives a usable character, so the
  // caller gets a result either way.
  if (U_FAILURE(status)) return encode(u_toupper(c));
  char out[32];
  int32_t written = 0;
  u_strToUTF8(out, sizeof out, &written, upper, n, &status);
  return U_FAILURE(status) ? encode(u_toupper(c)) : std::string(out, static_cast<size_t>(written));
}

// Undoes the sRGB encoding of one component. Luminance has to be summed from linear light, and the
// curve is a straight line near black and a power above it.
double linear(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

// The WCAG contrast ratio of two luminances, from 1 for equal ones to 21 for black against white.
// Taking the maximum and minimum makes the order of the arguments irrelevant.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Luminances, not encoded components, assumed for the background when the real one is not given.
// They must go straight into contrast() without passing through linear().
double referenceBackground(bool onDark) { return onDark ? 0.025 : 0.83; }

}  // namespace

// The icon for no known program. It differs from a default Icon in having no tile, so the two do
// not compare equal; the comparison with Icon() in the two-argument icon() relies on the tiled
// default.
const Icon& TerminalProcessIdentity::plainIcon() {
  static const Icon icon{std::nullopt, std::nullopt, "terminal.fill", std::nullopt, false};
  return icon;
}

// A table entry without a logo whose symbol is in this set is drawn bare, without a digram. So man
// shows just the book, while emacs, whose pencil is not in the set, gets a tile lettered Em.
const std::set<std::string>& TerminalProcessIdentity::namingSymbols() {
  static const std::set<std::string> symbols{"terminal.fill", "book", "chart.bar"};
  return symbols;
}

// The arguments of a row are its names, brand, lobe, fallback symbol and tile. Names are lower
// case and normally carry no version, since tableIcon also tries the name with its trailing digits
// and dots cut off: the python row serves python3.12 too. A logo-less terminal.fill row, such as
// that of zsh, equals a default Icon and therefore counts as unknown when a program is weighed
// against its interpreter.
const std::vector<IconRow>& TerminalProcessIdentity::iconTable() {
  static const std::vector<IconRow> table{
      row({"claude", "claude-code"}, "claude", {}, "sparkles", true),
      row({"codex"}, {}, "codex", "sparkles", true),
      row({"gemini"}, "googlegemini", {}, "sparkles", true),
      row({"ollama"}, "ollama", {}, "sparkles", true),
      row({"opencode"}, "opencode", {}, "sparkles", true),
      row({"qwen"}, "qwen", {}, "sparkles", true),
      row({"kimi"}, "kimi", {}, "sparkles", true),
      row({"cline"}, "cline", {}, "sparkles", true),
      row({"cursor-agent"}, "cursor", {}, "sparkles", true),
      row({"pi"}, {}, "pi", "sparkles", true),
      row({"amp"}, {}, "amp", "sparkles", true),
      row({"goose"}, {}, "goose", "sparkles", true),
      row({"aider", "crush", "droid"}, {}, {}, "sparkles", true),
      row({"copilot"}, "githubcopilot", {}, "sparkles", true),
      row({"bash"}, "gnubash", {}, "terminal.fill", true),
      row({"zsh", "nu", "fish", "sh", "dash", "ksh", "tcsh", "elvish", "xonsh", "login"}, {}, {}, "terminal.fill", true),
      row({"nvim"}, "neovim", {}, "pencil", true),
      row({"vim", "vi", "view"}, "vim", {}, "pencil", true),
      row({"emacs", "emacsclient"}, {}, {}, "pencil", true),
      row({"hx", "helix"}, "helix", {}, "pencil", true),
      row({"nano"}, "nano", {}, "pencil", true),
      row({"micro", "kak"}, {}, {}, "pencil", true),
      row({"git", "lazygit", "tig"}, "git", {}, "arrow.triangle.branch", true),
      row({"gh"}, "github", {}, "arrow.triangle.branch", true),
      row({"glab"}, "gitlab", {}, "arrow.triangle.branch", true),
      row({"docker", "docker-compose"}, "docker", {}, "shippingbox", true),
      row({"podman"}, "podman", {}, "shippingbox", true),
      row({"kubectl", "k9s", "minikube", "kind"}, "kubernetes", {}, "shippingbox", true),
      row({"k3s"}, "k3s", {}, "shippingbox", true),
      row({"helm"}, "helm", {}, "shippingbox", true),
      row({"terraform"}, "terraform", {}, "server.rack", true),
      row({"ansible", "ansible-playbook"}, "ansible", {}, "server.rack", true),
      row({"pulumi"}, "pulumi", {}, "server.rack", true),
      row({"vagrant"}, "vagrant", {}, "server.rack", true),
      row({"argo", "argocd"}, "argo", {}, "server.rack", true),
      row({"flux"}, "flux", {}, "server.rack", true),
      row({"gcloud"}, "googlecloud", {}, "cloud", true),
      row({"firebase"}, "firebase", {}, "cloud", true),
      row({"vercel"}, "vercel", {}, "cloud", true),
      row({"netlify"}, "netlify", {}, "cloud", true),
      row({"supabase"}, "supabase", {}, "cloud", true),
      row({"wrangler"}, "cloudflare", {}, "cloud", true),
      row({"stripe"}, "stripe", {}, "cloud", true),
      row({"ngrok"}, "ngrok", {}, "network", true),
      row({"tailscale"}, "tailscale", {}, "network", true),
      row({"wg", "wg-quick"}, "wireguard", {}, "network", true),
      row({"ssh", "mosh", "mosh-client", "et"}, {}, {}, "rectangle.connected.to.line.below", false),
      row({"curl"}, "curl", {}, "network", true),
      row({"rclone"}, "rclone", {}, "cloud", true),
      row({"nginx"}, "nginx", {}, "server.rack", true),
      row({"caddy"}, "caddy", {}, "server.rack", true),
      row({"python", "ipython"}, "python", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"jupyter", "jupyter-lab"}, "jupyter", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"node"}, "nodedotjs", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"deno"}, "deno", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"bun"}, "bun", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"ruby", "irb"}, "ruby", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"rails"}, "rubyonrails", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"php"}, "php", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"lua", "luajit"}, "lua", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"perl"}, "perl", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"swift", "swiftc"}, "swift", {}, "hammer", true),
      row({"xcodebuild"}, "xcode", {}, "hammer", true),
      row({"zig"}, "zig", {}, "hammer", true),
      row({"cargo", "rustc", "rustup"}, "rust", {}, "hammer", true),
      row({"go"}, "go", {}, "hammer", true),
      row({"java", "javac", "jshell"}, {}, {}, "hammer", true),
      row({"kotlin", "kotlinc"}, "kotlin", {}, "hammer", true),
      row({"scala", "sbt"}, "scala", {}, "hammer", true),
      row({"dotnet"}, "dotnet", {}, "hammer", true),
      row({"dart"}, "dart", {}, "hammer", true),
      row({"flutter"}, "flutter", {}, "hammer", true),
      row({"elixir", "iex", "mix"}, "elixir", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"erl"}, "erlang", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"ghc", "ghci", "cabal", "stack"}, "haskell", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"ocaml", "utop", "dune"}, "ocaml", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"julia"}, "julia", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"r", "rscript"}, "r", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"gleam"}, "gleam", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"crystal"}, "crystal", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"nim"}, "nim", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"odin"}, "odin", {}, "chevron.left.forwardslash.chevron.right", true),
      row({"npm", "npx"}, "npm", {}, "shippingbox", true),
      row({"yarn"}, "yarn", {}, "shippingbox", true),
      row({"pnpm"}, "pnpm", {}, "shippingbox", true),
      row({"brew"}, "homebrew", {}, "shippingbox", true),
      row({"pip"}, "pypi", {}, "shippingbox", true),
      row({"uv", "uvx"}, "uv", {}, "shippingbox", true),
      row({"poetry"}, "poetry", {}, "shippingbox", true),
      row({"conda"}, "anaconda", {}, "shippingbox", true),
      row({"gem", "bundle"}, "rubygems", {}, "shippingbox", true),
      row({"composer"}, "composer", {}, "shippingbox", true),
      row({"nix", "nix-shell"}, "nixos", {}, "shippingbox", true),
      row({"mvn"}, "apachemaven", {}, "hammer", true),
      row({"gradle"}, "gradle", {}, "hammer", true),
      row({"bazel", "bazelisk"}, "bazel", {}, "hammer", true),
      row({"cmake"}, "cmake", {}, "hammer", true),
      row({"make", "gmake", "gnumake"}, "gnu", {}, "hammer", true),
      row({"ninja"}, {}, {}, "hammer", true),
      row({"vite"}, "vite", {}, "hammer", true),
      row({"webpack"}, "webpack", {}, "hammer", true),
      row({"esbuild"}, "esbuild", {}, "hammer", true),
      row({"turbo"}, "turborepo", {}, "hammer", true),
      row({"nx"}, "nx", {}, "hammer", true),
      row({"jest"}, "jest", {}, "checkmark.seal", true),
      row({"pm2"}, "pm2", {}, "gearshape.2", true),
      row({"psql", "postgres"}, "postgresql", {}, "cylinder", true),
      row({"mysql", "mysqld"}, "mysql", {}, "cylinder", true),
      row({"redis-cli", "redis-server"}, "redis", {}, "cylinder", true),
      row({"sqlite"}, "sqlite", {}, "cylinder", true),
      row({"mongosh", "mongod"}, "mongodb", {}, "cylinder", true),
      row({"duckdb"}, "duckdb", {}, "cylinder", true),
      row({"clickhouse"}, "clickhouse", {}, "cylinder", true),
      row({"tmux"}, "tmux", {}, "rectangle.split.3x1", true),
      row({"htop"}, "htop", {}, "chart.bar", true),
      row({"top", "btop", "btm"}, {}, {}, "chart.bar", true),
      row({"ffmpeg"}, "ffmpeg", {}, "film", true),
      row({"pandoc"}, "pandoc", {}, "doc.text", true),
      row({"mdbook"}, "mdbook", {}, "book", true),
      row({"bat"}, "bat", {}, "book", true),
      row({"man", "less", "more"}, {}, {}, "book", true),
  };
  return table;
}

// Cuts trailing digits and dots only, so python3.12 becomes python while k9s stays whole because
// it ends in a letter. A name made of nothing else, such as 3.12, becomes empty.
std::string TerminalProcessIdentity::unversioned(std::string_view name) {
  auto end = name.find_last_not_of("0123456789.");
  return end == std::string_view::npos ? std::string() : std::string(name.substr(0, end + 1));
}

std::optional<Icon> TerminalProcessIdentity::tableIcon(std::string_view name) {
  std::string key = lowerIconName(name);
  // The exact name goes first because a digit may belong to it: pm2 has a row of its own, but
  // would be cut to pm, which has none.
  if (auto it = icons().find(key); it != icons().end()) return it->second;
  if (auto it = icons().find(unversioned(key)); it != icons().end()) return it->second;
  return std::nullopt;
}

// Picks the first two letters or digits, skipping punctuation, and writes the first in upper and
// the second in lower case. Names with neither give no digram, and a single one gives a digram of
// one character.
std::optional<std::string> TerminalProcessIdentity::digram(std::string_view name) {
  std::vector<UChar32> kept;
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  // The loop has no increment because U8_NEXT moves i past each sequence it decodes.
  for (int32_t i = 0; i < length && kept.size() < 2;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT yields a negative value for malformed UTF-8, which is skipped here. The category
    // mask admits numbers of other scripts as well as the ASCII digits.
    if (c >= 0 && (u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_N_MASK))) kept.push_back(c);
  }
  if (kept.empty()) return std::nullopt;
  // The full mapping can lengthen the result: a name starting with ß and a gives SSa, three
  // characters from two.
  std::string out = upperFull(kept[0]);
  if (kept.size() > 1) out += encode(u_tolower(kept[1]));
  return out;
}

Icon TerminalProcessIdentity::icon(const std::optional<std::string>& name) {
  if (!name) return plainIcon();
  auto table = tableIcon(*name);
  // An unknown program still gets a tile, told apart by its letters: myscript2 becomes My on the
  // terminal symbol.
  if (!table) return Icon{std::nullopt, std::nullopt, "terminal.fill", digram(*name), true};
  Icon out = *table;
  // Entries with a logo need no letters, and entries already bare, like ssh, are returned as the
  // table has them. The rest either lose the tile or gain a digram.
  if (out.tile && !out.hasLogo()) {
    if (namingSymbols().contains(out.symbol)) {
      out.tile = false;
    } else {
      out.digram = digram(*name);
    }
  }
  return out;
}

// Prefers the program's own icon and falls back to the interpreter's only where that says more. A
// script named deploy run by node shows node's logo, while Claude run by node keeps its own.
Icon TerminalProcessIdentity::icon(const std::optional<std::string>& name,
                                   const std::optional<std::string>& interpreter) {
  auto known = [](const std::optional<std::string>& n) {
    if (!n) return false;
    auto table = tableIcon(*n);
    // Having a row is not enough: one equal to the default Icon adds nothing specific. That is why
    // deploy run by zsh gets the letters De, whereas deploy run by bash gets bash's logo.
    return table && *table != Icon();
  };
  if (known(interpreter) && !known(name)) return icon(interpreter);
  return icon(name);
}

// An absent or unlisted kind keeps the general remote symbol. The result is bare in every case, so
// it carries neither tile nor letters.
Icon TerminalProcessIdentity::remoteIcon(const std::optional<std::string>& kind) {
  std::string symbol(remoteSymbol);
  if (kind) {
    if (auto it = remoteKindSymbols().find(lowerIconName(*kind)); it != remoteKindSymbols().end()) symbol = it->second;
  }
  return Icon{std::nullopt, std::nullopt, symbol, std::nullopt, false};
}

// Accepts exactly six hex digits in either case, without a leading number sign; other input gives
// no colour. For example, 4c4c4c gives 76/255, about 0.298, in each component.
std::optional<Colour> TerminalProcessIdentity::rgb(std::string_view hex) {
  if (hex.size() != 6) return std::nullopt;
  uint32_t value = 0;
  for (char c : hex) {
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                     ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                     ? c - 'A' + 10
                                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return Colour{(value >> 16 & 0xff) / 255.0, (value >> 8 & 0xff) / 255.0, (value & 0xff) / 255.0};
}

// The weights add up to 1, so black gives 0 and white gives 1. The input is still sRGB-encoded;
// linear() is applied here, and callers must not decode it beforehand.
double TerminalProcessIdentity::relativeLuminance(const Colour& c) {
  return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

// Moves the colour towards white on dark, or black on light, in steps of a twentieth and returns
// the first mix with a contrast of at least 3. A colour that is legible already comes back
// unchanged at step 0. The direction follows onDark alone; the background luminance, if given,
// affects just the contrast test.
std::optional<Colour> TerminalProcessIdentity::legibleColor(std::string_view hex, bool onDark,
                                                            std::optional<double> background) {
  auto colour = rgb(hex);
  if (!colour) return std::nullopt;
  double target = onDark ? 1.0 : 0.0;
  double against = background.value_or(referenceBackground(onDark));
  Colour candidate{};
  for (int step = 0; step <= 20; ++step) {
    // Computed from the integer step, so the last one is exactly 1 and no rounding error builds
    // up. Black on the assumed dark background reaches about 2.9 at 0.45 and 3.5 at 0.5, so it
    // stops at step 10.
    double t = step / 20.0;
    for (size_t k = 0; k < 3; ++k) candidate[k] = (*colour)[k] + t * (target - (*colour)[k]);
    if (contrast(relativeLuminance(candidate), against) >= 3) return candidate;
  }
  // Reached when even pure white or black falls short. Against a background luminance of 0.08,
  // black manages only 0.13 / 0.05 = 2.6 and is returned as the best available.
  return candidate;
}

// A light grey on dark and a dark grey on light, so the tile stands out from its surroundings.
// tileGlyphIsLight then picks a dark glyph for the first and a light one for the second.
Colour TerminalProcessIdentity::neutralTile(bool onDark) {
  double grey = onDark ? 0.86 : 0.21;
  return {grey, grey, grey};
}

// The contrast of white against the tile, with 1.05 being white's luminance plus 0.05. A ratio of
// 2 puts the switch at a tile luminance of 0.475; darker tiles take the light glyph.
bool TerminalProcessIdentity::tileGlyphIsLight(const Colour& tile) {
  return 1.05 / (relativeLuminance(tile) + 0.05) >= 2;
}

// True when the tile nearly merges with the assumed background. A black tile in dark appearance
// has a contrast of 0.075 / 0.05 = 1.5 and needs the border, while a white one reaches 14.
bool TerminalProcessIdentity::tileNeedsStrongBorder(const Colour& tile, bool onDark) {
  return contrast(relativeLuminance(tile), referenceBackground(onDark)) < 1.6;
}

}  // namespace orvane
