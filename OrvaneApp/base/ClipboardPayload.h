// Clipboard contents on their way between the engine's C records and the
// pasteboard: the copies made of what the engine hands over, and the C
// record a request is completed with. Also the pasteboard the application
// serves the standard clipboard from, as the bridge sees it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/ClipboardEntry.h"
#include "engine/plinket.h"

namespace orvane {

// The pasteboard of the standard clipboard. Conversions between MIME types
// and the toolkit's types are the implementation's.
class ClipboardPasteboard {
 public:
  virtual ~ClipboardPasteboard() = default;
  // One entry per requested type the pasteboard can supply, in the
  // requested order, each type at most once.
  virtual std::vector<ClipboardEntry> read(const std::vector<std::string>& mimeTypes) const = 0;
  // The MIME types the pasteboard can supply, each once.
  virtual std::vector<std::string> available() const = 0;
  // Replaces the contents with one item carrying every entry; false when
  // nothing could be written.
  virtual bool write(const std::vector<ClipboardEntry>& item) = 0;
  // What read() and available() give, handed to `done` on the main thread:
  // at once when the contents are at hand, later when another program
  // holds them and the desktop has answered.
  using ReadCompletion = std::function<void(std::vector<ClipboardEntry> contents, std::vector<std::string> available)>;
  virtual void readAsync(const std::vector<std::string>& mimeTypes, ReadCompletion done) const {
    done(read(mimeTypes), available());
  }
};

// A pasteboard in memory: the application's stand-in where no display
// clipboard exists, and the tests' pasteboard.
class MemoryPasteboard final : public ClipboardPasteboard {
 public:
  std::vector<ClipboardEntry> read(const std::vector<std::string>& mimeTypes) const override;
  std::vector<std::string> available() const override;
  bool write(const std::vector<ClipboardEntry>& item) override;
  const std::vector<ClipboardEntry>& contents() const { return contents_; }
  int writes() const { return writes_; }

 private:
  std::vector<ClipboardEntry> contents_;
  int writes_ = 0;
};

struct ClipboardPayload {
  std::vector<ClipboardEntry> contents;
  // Sent to the engine only when it asked for a listing.
  std::vector<std::string> available;

  // None when the array cannot be read (null with a positive count).
  static std::optional<std::vector<ClipboardEntry>> copy(const plinket_clipboard_content_s* contents, size_t count);
  // None when the contents or the list of names cannot be read.
  static std::optional<ClipboardPayload> fromConfirm(const plinket_clipboard_confirm_s& confirm);

  // The record and what it points to live only during `use`.
  void withCResult(bool confirmed, const std::function<void(const plinket_clipboard_complete_s&)>& use) const;
  void complete(plinket_surface_t surface, void* state, bool confirmed) const;
};

}  // namespace orvane
