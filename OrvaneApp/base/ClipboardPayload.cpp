#include "OrvaneApp/base/ClipboardPayload.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvane {

std::vector<ClipboardEntry> MemoryPasteboard::read(const std::vector<std::string>& mimeTypes) const {
  std::vector<ClipboardEntry> out;
  for (const std::string& type : mimeTypes) {
    const bool seen = std::any_of(out.begin(), out.end(), [&](const ClipboardEntry& e) { return e.mime == type; });
    if (seen) continue;
    auto it = std::find_if(contents_.begin(), contents_.end(), [&](const ClipboardEntry& e) { return e.mime == type; });
    if (it != contents_.end()) out.push_back(*it);
  }
  return out;
}

std::vector<std::string> MemoryPasteboard::available() const {
  std::vector<std::string> out;
  for (const ClipboardEntry& e : contents_) {
    if (std::find(out.begin(), out.end(), e.mime) == out.end()) out.push_back(e.mime);
  }
  return out;
}

bool MemoryPasteboard::write(const std::vector<ClipboardEntry>& item) {
  contents_ = item;
  ++writes_;
  return true;
}

std::optional<std::vector<ClipboardEntry>> ClipboardPayload::copy(const plinket_clipboard_content_s* contents,
                                                                  size_t count) {
  std::vector<ClipboardEntry> out;
  if (count == 0) return out;
  if (contents == nullptr) return std::nullopt;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const plinket_clipboard_content_s& c = contents[i];
    ClipboardEntry entry;
    if (c.mime != nullptr) entry.mime = c.mime;
    if (c.data != nullptr && c.len > 0) entry.data.assign(c.data, c.len);
    out.push_back(std::move(entry));
  }
  return out;
}

std::optional<ClipboardPayload> ClipboardPayload::fromConfirm(const plinket_clipboard_confirm_s& confirm) {
  auto contents = copy(confirm.contents, confirm.contents_len);
  if (!contents) return std::nullopt;
  ClipboardPayload payload{std::move(*contents), {}};
  if (confirm.mime_types_len == 0) return payload;
  if (confirm.mime_types == nullptr) return std::nullopt;
  for (size_t i = 0; i < confirm.mime_types_len; ++i) {
    const char* name = confirm.mime_types[i];
    payload.available.emplace_back(name != nullptr ? name : "");
  }
  return payload;
}

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using CBuffer = std::unique_ptr<char, FreeDeleter>;

// A copy the C library owns; an empty string when memory runs out, so that
// the record stays well formed.
CBuffer duplicate(const std::string& text) {
  return CBuffer(strdup(text.c_str()));
}

}  // namespace

void ClipboardPayload::withCResult(bool confirmed,
                                   const std::function<void(const plinket_clipboard_complete_s&)>& use) const {
  std::vector<CBuffer> owned;
  std::vector<plinket_clipboard_content_s> records;
  records.reserve(contents.size());
  static const char kEmpty[1] = {0};
  for (const ClipboardEntry& entry : contents) {
    CBuffer mime = duplicate(entry.mime);
    // At least one byte, so that an empty entry still has a valid address.
    CBuffer data(static_cast<char*>(std::malloc(std::max<size_t>(entry.data.size(), 1))));
    const bool ok = mime && data;
    if (ok && !entry.data.empty()) std::memcpy(data.get(), entry.data.data(), entry.data.size());
    records.push_back({ok ? mime.get() : kEmpty, ok ? data.get() : kEmpty, ok ? entry.data.size() : 0});
    owned.push_back(std::move(mime));
    owned.push_back(std::move(data));
  }
  std::vector<const char*> names;
  names.reserve(available.size());
  for (const std::string& name : available) {
    CBuffer copy = duplicate(name);
    names.push_back(copy ? copy.get() : kEmpty);
    owned.push_back(std::move(copy));
  }
  plinket_clipboard_complete_s record{};
  record.contents = records.empty() ? nullptr : records.data();
  record.contents_len = records.size();
  record.mime_types = names.empty() ? nullptr : names.data();
  record.mime_types_len = names.size();
  record.confirmed = confirmed;
  record.remember = false;
  use(record);
}

void ClipboardPayload::complete(plinket_surface_t surface, void* state, bool confirmed) const {
  withCResult(confirmed, [&](const plinket_clipboard_complete_s& record) {
    plinket_surface_complete_clipboard_request(surface, &record, state);
  });
}

}  // namespace orvane
