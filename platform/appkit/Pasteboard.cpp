/*
 * Keeps a pasteboard's items in memory and tells observers of each change, handing over to the
 * desktop's side where a clipboard is attached. Each write follows one order: alter the items,
 * publish them, then call changed(), so that observers find the new contents already on offer.
 * Reads of own contents are answered from the items; others go through readDesktop().
 */
#include "platform/appkit/Pasteboard.h"

#include <algorithm>

namespace orvane::platform {

// The lead byte sets how many bytes follow and which range the first of them may take; later ones
// take 80 to bf. Empty input is valid.
bool pasteboardIsUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xbf;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (b >= 0xc2 && b <= 0xdf) {
      need = 1;
    } else if (b >= 0xe0 && b <= 0xef) {
      need = 2;
      // The narrowed ranges shut out longer forms than needed (e0 80, f0 80), surrogates (ed a0
      // would start U+D800) and values past U+10FFFF (f4 90).
      if (b == 0xe0) lo = 0xa0;
      if (b == 0xed) hi = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
      need = 3;
      if (b == 0xf0) lo = 0x90;
      if (b == 0xf4) hi = 0x8f;
    } else {
      return false;
    }
    // The last byte needed sits at i + need, so a lone c3 fails: 0 + 1 >= 1.
    if (i + need >= bytes.size()) return false;
    for (size_t k = 1; k <= need; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xbf)) return false;
    }
    i += need + 1;
  }
  return true;
}

bool PasteboardItem::setData(std::string_view type, std::string data) {
  // The first data of a type stays, even when it is an empty string.
  if (this->data(type)) return false;
  entries_.emplace_back(std::string(type), std::move(data));
  return true;
}

bool PasteboardItem::setString(std::string_view type, std::string text) {
  if (!pasteboardIsUtf8(text)) return false;
  return setData(type, std::move(text));
}

std::optional<std::string> PasteboardItem::data(std::string_view type) const {
  for (const auto& [t, d] : entries_) {
    if (t == type) return d;
  }
  return std::nullopt;
}

std::vector<std::string> PasteboardItem::types() const {
  std::vector<std::string> types;
  for (const auto& entry : entries_) types.push_back(entry.first);
  return types;
}

// Detaching disconnects the clipboard's signal, which carries a pointer to this object.
Pasteboard::~Pasteboard() { attachDesktopClipboard(nullptr); }

Pasteboard& Pasteboard::operator=(Pasteboard&& other) noexcept {
  items_ = std::move(other.items_);
  changeCount_ = other.changeCount_;
  observers_ = std::move(other.observers_);
  // The clipboard and provider are not moved, so the items taken over must be offered on this
  // object's own clipboard, if it has one.
  publish();
  return *this;
}

void Pasteboard::changed() {
  // Counted first, so that an observer asking for the count sees the new one.
  ++changeCount_;
  std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
  // An observer may add or drop observers while it runs.
  auto observers = observers_;
  for (const auto& weak : observers) {
    // The lock keeps an observer alive while it runs, even if it drops its own token; one dropped
    // by an earlier observer in this round is skipped.
    if (auto observer = weak.lock()) (*observer)();
  }
}

void Pasteboard::clearContents() {
  items_.clear();
  publish();
  changed();
}

bool Pasteboard::writeObjects(std::vector<PasteboardItem> items) {
  // Appends to what is there; clearing first is the caller's step and counts as a change of its
  // own.
  for (PasteboardItem& item : items) items_.push_back(std::move(item));
  publish();
  changed();
  return holdsOwnContents();
}

bool Pasteboard::replaceContents(std::vector<PasteboardItem> items) {
  items_ = std::move(items);
  publish();
  changed();
  return holdsOwnContents();
}

std::vector<std::string> Pasteboard::types() const {
  if (!holdsOwnContents()) return desktopTypes();
  std::vector<std::string> types;
  for (const PasteboardItem& item : items_) {
    for (std::string& type : item.types()) {
      if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(std::move(type));
    }
  }
  return types;
}

std::optional<std::string> Pasteboard::data(std::string_view type) const {
  for (const PasteboardItem& item : items_) {
    if (auto found = item.data(type)) return found;
  }
  return std::nullopt;
}

std::shared_ptr<void> Pasteboard::observeChanges(std::function<void()> observer) {
  // The token alone owns the function and the list holds it weakly, so dropping the token ends the
  // observing.
  auto token = std::make_shared<std::function<void()>>(std::move(observer));
  observers_.push_back(token);
  return token;
}

void Pasteboard::readItems(std::vector<std::string> types, ReadCompletion done) const {
  if (holdsOwnContents()) {
    done(items_);
    return;
  }
  readDesktop(std::move(types), std::move(done));
}

// For example, a list of two URLs plus a text entry gives two items, the first holding its URL and
// the text.
std::vector<PasteboardItem> pasteboardItemsFromEntries(std::vector<std::pair<std::string, std::string>> entries) {
  std::vector<PasteboardItem> items;
  std::vector<std::pair<std::string, std::string>> rest;
  for (auto& [type, data] : entries) {
    if (type != kPasteboardTypeFileURL) {
      rest.emplace_back(std::move(type), std::move(data));
      continue;
    }
    // One URL a line; lines starting with "#" are comments.
    std::string_view list(data);
    while (!list.empty()) {
      const size_t end = list.find('\n');
      std::string_view line = list.substr(0, end);
      // A last line without a newline ends the loop by emptying the list.
      list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty() || line.front() == '#') continue;
      PasteboardItem item;
      item.setData(kPasteboardTypeFileURL, std::string(line));
      items.push_back(std::move(item));
    }
  }
  // Without any URL the other entries still need a first item to go to; with no entries at all the
  // result stays empty.
  if (items.empty() && !rest.empty()) items.emplace_back();
  for (auto& [type, data] : rest) items.front().setData(type, std::move(data));
  return items;
}

Pasteboard& Pasteboard::general() {
  // Never deleted, so its destructor does not call into GDK while the program exits.
  static Pasteboard* pasteboard = new Pasteboard();
  return *pasteboard;
}

Pasteboard& Pasteboard::primarySelection() {
  static Pasteboard* pasteboard = new Pasteboard();
  return *pasteboard;
}

}  // namespace orvane::platform
