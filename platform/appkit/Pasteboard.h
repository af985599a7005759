// The clipboard as the application sees it: a pasteboard holds items, each
// with data under several types. On this desktop a pasteboard type is a
// MIME type, as the desktop's clipboard names them; a copied file is an
// item whose "text/uri-list" entry is its one file URL.
//
// Once a display is open, the general pasteboard is the desktop's
// clipboard and the primary selection its selection (GdkClipboard): what
// is written here is offered to every program, and what another program
// offers replaces the items. Another program's data arrives only through
// the asynchronous read. Without a display a pasteboard keeps its items in
// memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _GdkClipboard GdkClipboard;
typedef struct _GdkContentProvider GdkContentProvider;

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
  Pasteboard() = default;
  ~Pasteboard();
  // Moving takes the items, the count and the observers; a pasteboard on
  // the desktop's clipboard stays on it.
  Pasteboard(Pasteboard&& other) noexcept { *this = std::move(other); }
  Pasteboard& operator=(Pasteboard&& other) noexcept;

  void clearContents();
  // False when the desktop refused the contents (the items stay here).
  bool writeObjects(std::vector<PasteboardItem> items);
  // Clears and writes as one change: other programs see one new owner,
  // never the empty clipboard in between, which one reading as the owner
  // changed twice may be left holding.
  bool replaceContents(std::vector<PasteboardItem> items);
  // The items written here; none while another program's contents are
  // on the desktop's clipboard.
  const std::vector<PasteboardItem>& items() const { return items_; }
  // Every type of every item, first appearance first; another program's
  // types while it holds the clipboard.
  std::vector<std::string> types() const;
  // The data of that type of the first item that has it.
  std::optional<std::string> data(std::string_view type) const;
  // Counts every change of the contents, this program's and others'.
  uint64_t changeCount() const { return changeCount_; }
  // Whether the contents are the items written here (always without a
  // display).
  bool holdsOwnContents() const;

  // The items with the data of those types (every type offered when the
  // list is empty). `done` runs at once when the contents are this
  // program's, else later on the main thread once the desktop has
  // answered; a type that could not be read is left out. A file list
  // becomes one item per file.
  using ReadCompletion = std::function<void(std::vector<PasteboardItem>)>;
  void readItems(std::vector<std::string> types, ReadCompletion done) const;

  // Runs `observer` after every change of the contents, for as long as
  // the returned token lives.
  [[nodiscard]] std::shared_ptr<void> observeChanges(std::function<void()> observer);

  // Follows the desktop's clipboard from now on (at display open).
  void attachDesktopClipboard(GdkClipboard* clipboard);

  // The standard clipboard.
  static Pasteboard& general();
  // The primary selection: what is selected, pasted with the middle button.
  static Pasteboard& primarySelection();

  // The most a read takes of one type from another program, and how long
  // a read may wait for it.
  static constexpr size_t kReadLimit = size_t(256) << 20;
  static constexpr int kReadTimeoutSeconds = 30;

 private:
  void changed();
  // The desktop's side (PasteboardDesktop.cpp).
  void publish();
  void desktopChanged();
  std::vector<std::string> desktopTypes() const;
  void readDesktop(std::vector<std::string> types, ReadCompletion done) const;

  std::vector<PasteboardItem> items_;
  uint64_t changeCount_ = 0;
  std::vector<std::weak_ptr<std::function<void()>>> observers_;
  GdkClipboard* clipboard_ = nullptr;
  // What this pasteboard last put on the desktop's clipboard.
  GdkContentProvider* provider_ = nullptr;
};

// The items another program's entries make: a file list becomes one item
// per file, and every other entry goes with the first item.
std::vector<PasteboardItem> pasteboardItemsFromEntries(std::vector<std::pair<std::string, std::string>> entries);

// Whether bytes are valid UTF-8.
bool pasteboardIsUtf8(std::string_view bytes);

}  // namespace orvane::platform
