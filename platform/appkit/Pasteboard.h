// The clipboard as the application sees it: a pasteboard holds items, each
// with data under several types. On this desktop a pasteboard type is a
// MIME type, as the desktop's clipboard names them; a copied file is an
// item whose "text/uri-list" entry is its one file URL. The backend
// mirrors the general pasteboard to the desktop's clipboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::platform {

inline constexpr std::string_view kPasteboardTypeString = "text/plain;charset=utf-8";
inline constexpr std::string_view kPasteboardTypeFileURL = "text/uri-list";

class PasteboardItem {
 public:
  // False when the item already has data of that type.
  bool setData(std::string_view type, std::string data);
  // Text must be valid UTF-8.
  bool setString(std::string_view type, std::string text);
  std::optional<std::string> data(std::string_view type) const;
  std::optional<std::string> string(std::string_view type) const { return data(type); }
  std::vector<std::string> types() const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

class Pasteboard {
 public:
  void clearContents();
  bool writeObjects(std::vector<PasteboardItem> items);
  const std::vector<PasteboardItem>& items() const { return items_; }
  // Every type of every item, first appearance first.
  std::vector<std::string> types() const;
  // The data of that type of the first item that has it.
  std::optional<std::string> data(std::string_view type) const;
  // Counts every change of the contents.
  uint64_t changeCount() const { return changeCount_; }

  static Pasteboard& general();

 private:
  std::vector<PasteboardItem> items_;
  uint64_t changeCount_ = 0;
};

// Whether bytes are valid UTF-8.
bool pasteboardIsUtf8(std::string_view bytes);

}  // namespace orvane::platform
