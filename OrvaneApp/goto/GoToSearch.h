// How the go-to switcher matches what was typed: normalisation (case and
// diacritics folded without regard to the user's language, whitespace
// collapsed), ranking of rows, grouping into sections, the ranges of a
// title to embolden or highlight, and keyboard movement over enabled rows.
// Stateless; ranges are UTF-16 units of the text, as styled text counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/goto/GoToItem.h"
#include "OrvaneApp/goto/GoToScope.h"
#include "OrvaneApp/goto/GoToSection.h"
#include "platform/appkit/TextInputClient.h"

namespace orvane::GoToSearch {

using Range = platform::TextRange;

// Rows each kind's section shows in the `all` scope.
inline constexpr int sectionLimit = 4;

std::string normalize(std::string_view text);

// Every non-overlapping occurrence of the trimmed needle, insensitive.
std::vector<Range> occurrences(std::string_view needle, std::string_view text);
// The matches of each distinct word of the query, sorted by location;
// overlaps between words are kept.
std::vector<Range> emphasis(std::string_view text, std::string_view query);

// The rows that match, best first.
std::vector<GoToItem> results(const std::vector<GoToItem>& items, std::string_view query);
std::vector<GoToSection> sections(const std::vector<GoToItem>& items, std::string_view query, GoToScope scope,
                                  int limit);

std::optional<size_t> firstEnabled(const std::vector<GoToItem>& items);
// The next enabled row in the direction (0 counts as forward), without
// wrapping round; stays put at the last one.
std::optional<size_t> move(const std::vector<GoToItem>& items, std::optional<size_t> from, int direction);

}  // namespace orvane::GoToSearch
