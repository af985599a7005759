// Release notes in a small line-oriented Markdown dialect, as a flat list
// of blocks: release headings ("## "), category headings ("### "),
// paragraphs and bullets ("- "). Inline Markdown is read only when a block
// is drawn (`formatted`).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct ChangelogContent {
  struct Run {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    bool strikethrough = false;
    std::optional<std::string> link;
    friend bool operator==(const Run&, const Run&) = default;
  };

  struct Block {
    enum class Kind { release, category, paragraph, bullet };
    int64_t id = 0;  // its position in `blocks`
    Kind kind = Kind::paragraph;
    std::string text;  // inline Markdown not yet read; lines joined by one space
    friend bool operator==(const Block&, const Block&) = default;

    // The text as styled runs; Markdown the reader refuses (a marker left
    // open) gives the plain text, markers included, as one run.
    std::vector<Run> formatted() const;
  };

  std::vector<Block> blocks;

  explicit ChangelogContent(std::string_view text);
  // The offline changelog, "Changelog.md" in the resources; none when it is
  // missing or not UTF-8.
  static std::optional<ChangelogContent> bundled();
  static std::optional<ChangelogContent> load(const std::filesystem::path& file);
};

// Inline Markdown as runs; none when it is refused.
std::optional<std::vector<ChangelogContent::Run>> parseInlineMarkdown(std::string_view text);

}  // namespace orvane
