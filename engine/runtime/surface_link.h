// The configured link rules compiled for matching: what the pointer code
// searches the text under the pointer with, and what a match does. A
// pattern is compiled once for the process and shared by every list that
// holds it, until the last of them is freed; the list itself lives in its
// holder's arena.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/link.h"
#include "engine/config/values/list.h"

namespace plinket::runtime {

// Invariant: `regex` is a compiled expression (the library's handle, kept
// opaque so that its header, which clashes with the C library's regex.h,
// stays in this module), possibly shared with other lists, searched from
// any thread and let go only by `surface_links_free`.
struct SurfaceLink {
  void* regex = nullptr;
  config::LinkHighlight highlight;
  config::LinkAction action = config::LinkAction::open;
};

// Every rule compiled, in order (earlier rules take precedence), UTF-8 text
// with the library's own syntax and no options. A pattern that does not
// compile gives the library's error (its out-of-memory as OutOfMemory);
// on any failure the expressions compiled so far are freed and the list's
// memory stays in `arena`.
Result<config::List<SurfaceLink>> surface_links_compile(const Allocator& arena,
                                                        std::span<const config::LinkRule> rules);

// Byte offsets of a match in the searched text.
struct SurfaceLinkMatch {
  size_t start = 0;
  size_t end = 0;
};

// The leftmost match of the link's expression in `text` starting at byte
// `from` or later (the text before it still counts for anchors), or none.
// Each search gives up after 100000 retries, since it runs on every hover.
// Errors: the library's (a match that runs out of its limits).
Result<std::optional<SurfaceLinkMatch>> surface_link_find(const SurfaceLink& link, std::string_view text,
                                                          size_t from = 0);

// Lets every expression go (freed with its last list); the list's memory
// is the arena's.
void surface_links_free(config::List<SurfaceLink>& links);

}  // namespace plinket::runtime
