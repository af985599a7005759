/*
 * Turns release notes into a flat list of blocks and finds the notes on disk. bundled() locates
 * the file and calls load(), which accepts only valid UTF-8 and passes the text to the
 * constructor. The constructor splits it into lines, trims each one and either emits a heading at
 * once or gathers lines until a paragraph or bullet ends. Inline markers stay in the text until
 * formatted() is called on a block.
 */
#include "OrvaneApp/welcome/ChangelogContent.h"

#include <unicode/utf8.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/Bundle.h"

namespace orvane {

namespace {

using Kind = ChangelogContent::Block::Kind;

// Unicode line breaks that end a line each on their own.
bool isNewline(UChar32 c) {
  return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The space separators and the horizontal tab.
bool isBlank(UChar32 c) {
  return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// The returned views point into the text, which must outlive them. Text after the last break is
// added even when empty, so there is at least one line. CR and LF each end a line, so "a\r\nb"
// gives "a", an empty line and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  int32_t start = 0;
  int32_t i = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    const int32_t at = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (isNewline(c)) {
      lines.push_back(text.substr(start, at - start));
      start = i;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Blanks are cut by whole code points, as some take several bytes. A line of blanks is used up by
// the first loop and comes back empty.
std::string_view trim(std::string_view line) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  int32_t begin = 0;
  auto end = static_cast<int32_t>(line.size());
  while (begin < end) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(bytes, next, end, c);
    if (!isBlank(c)) break;
    begin = next;
  }
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(bytes, begin, previous, c);
    if (!isBlank(c)) break;
    end = previous;
  }
  return line.substr(begin, end - begin);
}

}  // namespace

ChangelogContent::ChangelogContent(std::string_view text) {
  // Lines of the paragraph or bullet being gathered, as views into the constructor's argument;
  // flush() copies them into one string.
  std::vector<std::string_view> pending;
  Kind pendingKind = Kind::paragraph;
  auto append = [this](Kind kind, std::string text) {
    blocks.push_back(Block{static_cast<int64_t>(blocks.size()), kind, std::move(text)});
  };
  auto flush = [&] {
    if (pending.empty()) return;
    std::string joined;
    for (size_t i = 0; i < pending.size(); ++i) {
      if (i > 0) joined += ' ';
      joined += pending[i];
    }
    append(pendingKind, std::move(joined));
    pending.clear();
  };

  for (std::string_view raw : splitLines(text)) {
    const std::string_view line = trim(raw);
    // Title lines are dropped, but like blank lines they end whatever was being gathered.
    if (line.empty() || line.starts_with("# ")) {
      flush();
    } else if (line.starts_with("## ") || line.starts_with("### ")) {
      flush();
      const bool category = line.starts_with("### ");
      pendingKind = category ? Kind::category : Kind::release;
      // Just the marker and its one space are removed: "##  Wide" keeps a leading space.
      append(pendingKind, std::string(line.substr(category ? 4 : 3)));
    } else if (line.starts_with("- ")) {
      flush();
      pending.push_back(line.substr(2));
      pendingKind = Kind::bullet;
    } else {
      // With lines pending, a plain line continues that paragraph or bullet. With none, the kind
      // may be left over from a heading or an earlier bullet and has to be reset.
      if (pending.empty()) pendingKind = Kind::paragraph;
      pending.push_back(line);
    }
  }
  // The last block may have no blank line after it to end it.
  flush();
}

std::optional<ChangelogContent> ChangelogContent::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  const std::string bytes = text.str();
  // Not UTF-8: nothing, like a file that cannot be read.
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    // U8_NEXT yields a negative value for a malformed sequence. An empty file passes this check
    // and gives content without blocks.
    if (c < 0) return std::nullopt;
  }
  return ChangelogContent(bytes);
}

std::optional<ChangelogContent> ChangelogContent::bundled() {
  const auto bundle = platform::Bundle::main();
  if (bundle.executablePath().empty()) return std::nullopt;
  return load(std::filesystem::path(bundle.resourcePath()) / "Changelog.md");
}

std::vector<ChangelogContent::Run> ChangelogContent::Block::formatted() const {
  // The runs belong to this local result, so they are moved out rather than copied.
  if (auto runs = parseInlineMarkdown(text)) return std::move(*runs);
  return {Run{text}};
}

}  // namespace orvane
