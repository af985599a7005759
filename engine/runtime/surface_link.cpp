/*
 * Compiles link patterns with Oniguruma and finds their matches in text, sharing the compiled
 * expressions across the process. Compiling a list takes each rule's expression from one locked,
 * use-counted chain, which runs the library's compiler only for a pattern it does not hold yet.
 * Freeing a list gives back one use per link. Searches take no lock, so a list must stay unfreed
 * while one of its links is being searched.
 */
#include "engine/runtime/surface_link.h"

#include <oniguruma.h>

#include <cstring>
#include <mutex>

#include "engine/base/process_services.h"

namespace plinket::runtime {

namespace {

constexpr unsigned long kLinkRetryLimit = 100000;

// Every terminal holds the same rules twice (its own and its renderer's),
// and a compiled URL pattern takes about 0.3 MiB: one compiled expression
// per pattern serves them all. Searches only read it, from any thread.
struct SharedRegex {
  SharedRegex* next = nullptr;
  std::span<char> pattern;  // from the C heap
  OnigRegex regex = nullptr;
  // One use per link holding the expression, so a list that repeats a pattern counts twice.
  size_t users = 0;
};

struct SharedRegexes {
  std::mutex lock;
  SharedRegex* first = nullptr;
};

SharedRegexes& shared_regexes() {
  static auto* regexes = new SharedRegexes;  // never destroyed: surfaces may be freed during exit
  return *regexes;
}

Result<OnigRegex> link_regex_new(std::string_view pattern) {
  OnigRegex regex = nullptr;
  OnigErrorInfo info{};
  const auto* start = reinterpret_cast<const OnigUChar*>(pattern.data());
  int status = onig_new(&regex, start, start + pattern.size(), ONIG_OPTION_NONE, ONIG_ENCODING_UTF8,
                        ONIG_SYNTAX_ONIGURUMA, &info);
  if (Result<int32_t> checked = regex_error_from_code(status); !checked) {
    if (regex != nullptr) onig_free(regex);
    // The library's own memory error becomes the one the heap failures below give, so callers test
    // for a single value.
    return fail(checked.error() == Error::Memory ? Error::OutOfMemory : checked.error());
  }
  return regex;
}

Result<OnigRegex> link_regex_compile(std::string_view pattern) {
  SharedRegexes& shared = shared_regexes();
  // Held through the compile too: otherwise two threads could both miss a new pattern and each add
  // an entry for it.
  std::lock_guard guard(shared.lock);
  for (SharedRegex* entry = shared.first; entry != nullptr; entry = entry->next) {
    if (std::string_view(entry->pattern.data(), entry->pattern.size()) == pattern) {
      ++entry->users;
      return entry->regex;
    }
  }
  const Allocator heap = c_allocator();
  auto* entry = heap.create<SharedRegex>();
  if (entry == nullptr) return fail(Error::OutOfMemory);
  // Later lookups compare against this copy, perhaps after the caller's string is gone.
  entry->pattern = heap.alloc_array<char>(pattern.size());
  if (entry->pattern.size() != pattern.size()) {
    heap.destroy(entry);
    return fail(Error::OutOfMemory);
  }
  if (!pattern.empty()) std::memcpy(entry->pattern.data(), pattern.data(), pattern.size());
  Result<OnigRegex> regex = link_regex_new(pattern);
  if (!regex) {
    heap.free_array(entry->pattern);
    heap.destroy(entry);
    return regex;
  }
  *entry = {.next = shared.first, .pattern = entry->pattern, .regex = *regex, .users = 1};
  // Linked in only when complete, so the failure paths above can free the entry without unhooking
  // it.
  shared.first = entry;
  return *regex;
}

void link_regex_release(OnigRegex regex) {
  SharedRegexes& shared = shared_regexes();
  std::lock_guard guard(shared.lock);
  // `at` is the pointer that leads to the entry, either `first` or some `next`, so unlinking needs
  // no special case for the head.
  for (SharedRegex** at = &shared.first; *at != nullptr; at = &(*at)->next) {
    SharedRegex* entry = *at;
    if (entry->regex != regex) continue;
    // With two holders the first release goes from 2 to 1 and stops here; the second reaches 0 and
    // frees the entry.
    if (--entry->users > 0) return;
    *at = entry->next;
    onig_free(entry->regex);
    const Allocator heap = c_allocator();
    heap.free_array(entry->pattern);
    heap.destroy(entry);
    return;
  }
}

}  // namespace

Result<config::List<SurfaceLink>> surface_links_compile(const Allocator& arena,
                                                        std::span<const config::LinkRule> rules) {
  config::List<SurfaceLink> links;
  if (auto room = config::list_reserve(links, arena, rules.size()); !room) return fail(room.error());
  for (const config::LinkRule& rule : rules) {
    Result<OnigRegex> regex = link_regex_compile(rule.regex);
    if (!regex) {
      surface_links_free(links);
      return fail(regex.error());
    }
    // The count grows only after a successful compile, so when the third rule fails the cleanup
    // above releases exactly two expressions.
    links[links.count++] = SurfaceLink{.regex = *regex, .highlight = rule.highlight, .action = rule.action};
  }
  return links;
}

Result<std::optional<SurfaceLinkMatch>> surface_link_find(const SurfaceLink& link, std::string_view text,
                                                          size_t from) {
  // `from` equal to the size is still searched, since a pattern such as `$` can match there.
  if (from > text.size()) return std::optional<SurfaceLinkMatch>{};
  OnigRegion* region = onig_region_new();
  if (region == nullptr) return fail(Error::OutOfMemory);
  OnigMatchParam* param = onig_new_match_param();
  if (param == nullptr) {
    onig_region_free(region, 1);
    return fail(Error::OutOfMemory);
  }
  onig_initialize_match_param(param);
  onig_set_retry_limit_in_search_of_match_param(param, kLinkRetryLimit);
  const auto* start = reinterpret_cast<const OnigUChar*>(text.data());
  const OnigUChar* end = start + text.size();
  // The text's start and the search's start are passed separately: `^b` finds nothing in "ab" from
  // byte 1, because the "a" is still seen.
  int status = onig_search_with_param(static_cast<OnigRegex>(link.regex), start, end, start + from, end,
                                      region, ONIG_OPTION_NONE, param);
  onig_free_match_param(param);
  std::optional<SurfaceLinkMatch> found;
  if (status >= 0) {
    found = SurfaceLinkMatch{.start = static_cast<size_t>(region->beg[0]),
                             .end = static_cast<size_t>(region->end[0])};
  }
  onig_region_free(region, 1);
  if (status == ONIG_MISMATCH || status >= 0) return found;
  return fail(regex_error_from_code(status).error());
}

void surface_links_free(config::List<SurfaceLink>& links) {
  for (SurfaceLink& link : links.span()) {
    link_regex_release(static_cast<OnigRegex>(link.regex));
    link.regex = nullptr;
  }
  // With no links left, freeing the same list again does nothing.
  links.count = 0;
}

}  // namespace plinket::runtime
