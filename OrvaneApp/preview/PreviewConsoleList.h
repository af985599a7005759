// What a preview page logged: one console line, the newest lines of a page
// as the console verb returns them, and the bounded log a pane keeps.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalID.h"

namespace orvane {

struct PreviewConsoleEntry {
  // In user-perceived characters.
  static constexpr int64_t textLimit = 4000;

  std::string level;
  std::string text;

  PreviewConsoleEntry() = default;
  // The text cut to its first textLimit characters; the level kept.
  PreviewConsoleEntry(std::string level, std::string_view text);

  bool operator==(const PreviewConsoleEntry&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<PreviewConsoleEntry> fromJSON(const JsonIn& value) {
    return QueryCodec::decodeRecord<PreviewConsoleEntry>(value);
  }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("level", self.level);
    v("text", self.text);
  }
};

struct PreviewConsoleList {
  static constexpr size_t limit = 500;

  int64_t version = 1;
  std::string id;
  std::string url;
  std::vector<PreviewConsoleEntry> entries;  // oldest first
  int64_t dropped = 0;                       // since the load began

  bool operator==(const PreviewConsoleList&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<PreviewConsoleList> fromJSON(const JsonIn& value) {
    return QueryCodec::decodeRecord<PreviewConsoleList>(value);
  }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("id", self.id);
    v("url", self.url);
    v("entries", self.entries);
    v("dropped", self.dropped);
  }
};

// The console a preview pane keeps for its current load: the newest
// PreviewConsoleList::limit entries and how many older ones were dropped.
class PreviewConsole {
 public:
  static constexpr std::string_view refused = "refused";

  // Adds one entry. For the application's own "refused" entries, answers
  // the text the notice banner shows (controls removed).
  std::optional<std::string> record(std::string level, std::string_view text);
  // A new load begins.
  void reset();

  const std::deque<PreviewConsoleEntry>& entries() const { return entries_; }
  int64_t dropped() const { return dropped_; }
  int64_t errorCount() const;
  PreviewConsoleList list(const Uuid& previewID, std::string url) const;

 private:
  std::deque<PreviewConsoleEntry> entries_;
  int64_t dropped_ = 0;
};

}  // namespace orvane
