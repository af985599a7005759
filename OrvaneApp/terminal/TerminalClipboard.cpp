/*
 * Translates between the desktop's pasteboard and the MIME types a terminal program asks for or
 * offers. Reading goes from a MIME type through readOne(), which treats file items specially: as
 * plain text they become shell-quoted paths, as a URI list their URLs. Writing first builds a
 * complete item with prepared() and then replaces the pasteboard's contents with it. summary() and
 * pastePreview() make text for showing, with control characters dropped or made visible. A file
 * drop uses the same reading of file URLs.
 */
#include "OrvaneApp/terminal/TerminalClipboard.h"

#include <algorithm>
#include <array>

#include "OrvaneApp/base/Shell.h"
#include "OrvaneApp/base/TerminalTextRange.h"

namespace orvane {

using platform::Pasteboard;
using platform::PasteboardItem;

namespace {

constexpr std::string_view kPlain = "text/plain";
constexpr std::string_view kUriList = "text/uri-list";

// The reverse of TerminalClipboard::type(): just the plain text type has a different name on the
// two sides.
std::string mimeOf(std::string_view type) {
  if (type == platform::kPasteboardTypeString) return std::string(kPlain);
  return std::string(type);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file URLs of the items, each with its local path.
struct FileURL {
  std::string url;
  std::string path;
};

// An item's file URL when it names a local file.
std::optional<FileURL> fileURL(const PasteboardItem& item) {
  const auto url = item.data(platform::kPasteboardTypeFileURL);
  if (!url) return std::nullopt;
  std::string_view line(*url);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // None for a URL that isn't a local file; such an item then counts as text or raw data, not as a
  // file.
  auto path = terminalFileURLPath(line);
  if (!path) return std::nullopt;
  return FileURL{std::string(line), std::move(*path)};
}

std::vector<FileURL> fileURLs(const Pasteboard& pasteboard) {
  std::vector<FileURL> files;
  for (const PasteboardItem& item : pasteboard.items()) {
    if (auto file = fileURL(item)) files.push_back(std::move(*file));
  }
  return files;
}

std::optional<std::string> readPlain(const Pasteboard& pasteboard) {
  std::optional<std::string> joined;
  for (const PasteboardItem& item : pasteboard.items()) {
    std::optional<std::string> part;
    // The path is preferred to the text of the same item, and quoted so that a shell takes it as
    // one word.
    if (auto file = fileURL(item)) {
      part = Shell::quote(file->path);
    } else {
      part = item.string(platform::kPasteboardTypeString);
    }
    if (!part) continue;
    // Items are joined by a space: a file /a and the text "b" give the quoted path, a space and b.
    // With no readable item the answer stays none, which differs from an empty text.
    joined = joined ? *joined + " " + *part : *part;
  }
  return joined;
}

std::optional<std::string> readRaw(std::string_view mime, const Pasteboard& pasteboard) {
  const std::string mapped = TerminalClipboard::type(mime);
  if (auto data = pasteboard.data(mapped)) return data;
  if (mapped != mime) return pasteboard.data(mime);
  return std::nullopt;
}

std::optional<std::string> readOne(std::string_view mime, const Pasteboard& pasteboard) {
  if (mime == kPlain) return readPlain(pasteboard);
  if (mime == kUriList) {
    const auto files = fileURLs(pasteboard);
    // Without local files the pasteboard's own URI list is read below.
    if (!files.empty()) {
      std::string list;
      // Lines of a URI list end in CRLF, the last one too.
      for (const FileURL& f : files) list += f.url + "\r\n";
      return list;
    }
  }
  return readRaw(mime, pasteboard);
}

// The general category "format" (Cf), Unicode 15.
constexpr std::array<std::pair<char32_t, char32_t>, 21> kFormatCharacters{{
    {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},
    {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},   {0x200b, 0x200f},   {0x202a, 0x202e},
    {0x2060, 0x2064},   {0x2066, 0x206f},   {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd},
    {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
}};

bool isFormatCharacter(char32_t c) {
  // Both ends of a range belong to it.
  return std::any_of(kFormatCharacters.begin(), kFormatCharacters.end(),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    // Four bits, then six and six: U+21B5 becomes e2 86 b5.
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The scalars of valid UTF-8.
std::vector<char32_t> scalars(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The length is read off the first byte alone, so the text must be valid: a stray continuation
    // byte would pass for the start of a pair. Callers repair the text first.
    const size_t len = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
    for (size_t k = 1; k < len && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3f);
    out.push_back(c);
    i += len;
  }
  return out;
}

}  // namespace

std::optional<std::string> terminalFileURLPath(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (url.size() < kScheme.size() || !std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
        return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
      })) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(kScheme.size());
  // Only this computer's files: no host, or "localhost".
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::string path;
  for (size_t i = slash; i < rest.size(); ++i) {
    // A query or fragment isn't part of the path; a literal ? or # in a name arrives as %3F or %23
    // and is decoded below.
    if (rest[i] == '?' || rest[i] == '#') break;
    // "%20" gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it stays
    // as it is.
    if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  // "%00" decodes to a null, at which system calls would end the path early and name another file.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

namespace TerminalClipboard {

std::string type(std::string_view mime) {
  if (mime == kPlain) return std::string(platform::kPasteboardTypeString);
  return std::string(mime);
}

std::vector<std::string> available(const Pasteboard& pasteboard) {
  std::vector<std::string> mimes;
  const auto add = [&](std::string mime) {
    if (std::find(mimes.begin(), mimes.end(), mime) == mimes.end()) mimes.push_back(std::move(mime));
  };
  const std::vector<std::string> types = pasteboard.types();
  // Files make plain text available even when no text type is listed, because reading it then
  // gives their quoted paths.
  const bool files = !fileURLs(pasteboard).empty();
  const bool text = std::any_of(types.begin(), types.end(), [](const std::string& t) { return mimeOf(t) == kPlain; });
  // The order is part of the result: plain text, then the URI list, then the other types as the
  // pasteboard lists them; add() drops the repeats.
  if (files || text) add(std::string(kPlain));
  if (files) add(std::string(kUriList));
  for (const std::string& t : types) add(mimeOf(t));
  return mimes;
}

std::vector<ClipboardRepresentation> read(const std::vector<std::string>& mimes, const Pasteboard& pasteboard) {
  std::vector<ClipboardRepresentation> out;
  // Views into `mimes`, which outlives them.
  std::vector<std::string_view> seen;
  for (const std::string& mime : mimes) {
    if (std::find(seen.begin(), seen.end(), mime) != seen.end()) continue;
    // Noted before the read, so a type without data isn't tried again. Such a type is left out,
    // and the result may be shorter than the request.
    seen.push_back(mime);
    if (auto data = readOne(mime, pasteboard)) out.push_back({mime, std::move(*data)});
  }
  return out;
}

// All or nothing: one empty, null-bearing, repeated or refused type gives none, so no item with a
// part missing gets out.
std::optional<PasteboardItem> prepared(const std::vector<ClipboardRepresentation>& representations) {
  if (representations.empty()) return std::nullopt;
  PasteboardItem item;
  std::vector<std::string_view> mimes;
  for (const ClipboardRepresentation& r : representations) {
    if (r.mime.empty() || r.mime.find('\0') != std::string::npos) return std::nullopt;
    if (std::find(mimes.begin(), mimes.end(), r.mime) != mimes.end()) return std::nullopt;
    mimes.push_back(r.mime);
    // Refused as well when the type is already used in this item.
    const bool stored = r.mime == kPlain ? item.setString(type(r.mime), r.data) : item.setData(type(r.mime), r.data);
    if (!stored) return std::nullopt;
  }
  return item;
}

bool write(const std::vector<ClipboardRepresentation>& representations, Pasteboard& pasteboard) {
  // Prepared before the pasteboard is touched, so a refused list leaves its contents as they were.
  std::optional<PasteboardItem> item = prepared(representations);
  if (!item) return false;
  return write(std::move(*item), pasteboard);
}

bool write(PasteboardItem item, Pasteboard& pasteboard) {
  // The representations travel as one item, forms of the same content, and take the place of
  // everything there before.
  std::vector<PasteboardItem> items;
  items.push_back(std::move(item));
  return pasteboard.replaceContents(std::move(items));
}

std::string summary(const std::vector<ClipboardRepresentation>& representations,
                    const std::vector<std::string>& available) {
  std::vector<std::string> parts;
  for (const ClipboardRepresentation& r : representations) {
    parts.push_back(r.mime + " (" + std::to_string(r.data.size()) + " bytes)");
  }
  for (const std::string& type : available) parts.push_back(type + " (type name)");
  std::string line;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) line += ", ";
    line += parts[i];
  }
  std::string clean;
  size_t count = 0;
  // Repaired first, as scalars() needs valid UTF-8; type names and the rest go through the same
  // filter. Dropping control characters, line feeds included, keeps the summary on one line.
  for (char32_t c : scalars(terminalRepairUtf8(line))) {
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)) continue;
    // Just the characters kept are counted, and the 1001st ends the loop.
    if (count++ == 1000) break;
    appendUtf8(clean, c);
  }
  return clean;
}

std::string pastePreview(const std::vector<ClipboardRepresentation>& representations, size_t limit) {
  const auto plain = std::find_if(representations.begin(), representations.end(),
                                  [](const ClipboardRepresentation& r) { return r.mime == kPlain; });
  // Text is the one form previewed; without any the preview is empty.
  if (plain == representations.end() || plain->data.empty()) return {};
  const std::vector<char32_t> text = scalars(terminalRepairUtf8(plain->data));
  std::string preview;
  size_t counted = 0;
  size_t i = 0;
  for (; i < text.size() && counted < limit; ++i) {
    const char32_t c = text[i];
    // Skipped without counting towards the limit. Format characters are invisible or change the
    // direction of text, so they could make the preview read differently from what is pasted.
    if (isFormatCharacter(c) || (c >= 0x80 && c <= 0x9f)) continue;
    ++counted;
    if (c == '\t' || c == '\n') {
      appendUtf8(preview, c);
    } else if (c == '\r') {
      // Shown as a return arrow, since a bare return would be invisible: "a\r\nb" shows the arrow
      // after a, then a real line break.
      appendUtf8(preview, 0x21b5);
    } else if (c == 0x7f) {
      appendUtf8(preview, 0x2421);
    } else if (c < 0x20) {
      // The control pictures from U+2400 follow the order of the control codes: escape, 0x1b,
      // becomes U+241B. Delete lies outside that row and has its own picture above.
      appendUtf8(preview, 0x2400 + c);
    } else {
      appendUtf8(preview, c);
    }
  }
  // Characters are left when the limit stopped the loop. "abcd" with a limit of 2 gives "ab", an
  // ellipsis and "(4 bytes)" on the next line; the size is that of the whole data before repair.
  if (i < text.size()) preview += "\xe2\x80\xa6\n(" + std::to_string(plain->data.size()) + " bytes)";
  return preview;
}

}  // namespace TerminalClipboard

namespace TerminalFileDrop {

std::optional<std::string> text(const Pasteboard& pasteboard) {
  const auto files = fileURLs(pasteboard);
  if (files.empty()) return std::nullopt;
  std::string typed;
  // Each path is followed by a space, the last one too, so that whatever is typed next starts a
  // new word.
  for (const FileURL& f : files) typed += Shell::quote(f.path) + " ";
  return typed;
}

std::vector<std::string> paths(const Pasteboard& pasteboard) {
  std::vector<std::string> paths;
  // The list is a temporary that lives as long as the loop, so the paths can be moved out of it.
  // They are unquoted, unlike those of text().
  for (FileURL& f : fileURLs(pasteboard)) paths.push_back(std::move(f.path));
  return paths;
}

}  // namespace TerminalFileDrop

}  // namespace orvane
