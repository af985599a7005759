// The webOpen and webReload verbs' answer: the preview pane, its page and
// how far loading got. Only webOpen says whether it made a new pane.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct PreviewPageResult {
  static constexpr std::string_view loading = "loading";
  static constexpr std::string_view loaded = "loaded";
  static constexpr std::string_view failed = "failed";

  int64_t version = 1;
  std::string id;
  std::string url;
  std::string title;
  std::string state;
  std::optional<std::string> error;  // only with state "failed"
  std::optional<bool> created;       // only from webOpen

  bool operator==(const PreviewPageResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<PreviewPageResult> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<PreviewPageResult>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("id", self.id);
    v("url", self.url);
    v("title", self.title);
    v("state", self.state);
    v("error", self.error);
    v("created", self.created);
  }
};

}  // namespace orvane
