#include "engine/runtime/surface_link.h"

#include <oniguruma.h>

#include "engine/base/process_services.h"

namespace plinket::runtime {

namespace {

constexpr unsigned long kLinkRetryLimit = 100000;

Result<OnigRegex> link_regex_compile(std::string_view pattern) {
  OnigRegex regex = nullptr;
  OnigErrorInfo info{};
  const auto* start = reinterpret_cast<const OnigUChar*>(pattern.data());
  int status = onig_new(&regex, start, start + pattern.size(), ONIG_OPTION_NONE, ONIG_ENCODING_UTF8,
                        ONIG_SYNTAX_ONIGURUMA, &info);
  if (Result<int32_t> checked = regex_error_from_code(status); !checked) {
    if (regex != nullptr) onig_free(regex);
    return fail(checked.error() == Error::Memory ? Error::OutOfMemory : checked.error());
  }
  return regex;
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
    links[links.count++] = SurfaceLink{.regex = *regex, .highlight = rule.highlight, .action = rule.action};
  }
  return links;
}

Result<std::optional<SurfaceLinkMatch>> surface_link_find(const SurfaceLink& link, std::string_view text,
                                                          size_t from) {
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
    onig_free(static_cast<OnigRegex>(link.regex));
    link.regex = nullptr;
  }
  links.count = 0;
}

}  // namespace plinket::runtime
