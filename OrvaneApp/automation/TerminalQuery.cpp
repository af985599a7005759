// The query record's verbs, pane placements and the caller's own terminal ".".
#include "OrvaneApp/automation/TerminalQuery.h"

#include <fmt/format.h>

namespace orvane {
namespace {

using Q = TerminalQuery;

}  // namespace

// The index found in verbNames is cast straight to Verb, which holds because one macro list
// generates both in the same order.
std::optional<Q::Verb> Q::verbNamed(std::string_view raw) {
  std::optional<size_t> index = QueryCodec::indexOfName(verbNames, raw);
  return index ? std::optional<Verb>(static_cast<Verb>(*index)) : std::nullopt;
}

std::optional<PanePlacement> Q::placement() const {
  // A written place wins over the webOpen default, and one that does not parse gives none instead
  // of falling back to the right of `id`.
  if (place) {
    auto parsed = PanePlacement::parse(*place);
    if (!parsed) return std::nullopt;
    return *parsed;
  }
  if (verb == Verb::webOpen && id) return PanePlacement{PanePlacement::Position::right, *id, std::nullopt};
  return std::nullopt;
}

bool Q::namesHere() const {
  if (id == here || peer == here) return true;
  std::optional<PanePlacement> placed = placement();
  return placed && placed->reference == here;
}

Q Q::resolvingHere(std::string_view caller) const {
  Q copy = *this;
  if (copy.id == here) copy.id = std::string(caller);
  if (copy.peer == here) copy.peer = std::string(caller);
  if (copy.place) {
    std::optional<PanePlacement> placed = copy.placement();
    // Only a place that refers to "." is written anew; any other, even one that does not parse,
    // keeps its text.
    if (placed && placed->reference == here) {
      placed->reference = std::string(caller);
      copy.place = placed->text();
    }
  }
  return copy;
}

std::expected<Q, QueryFailure> Q::resolvedFor(std::optional<std::string_view> terminal) const {
  if (terminal) return resolvingHere(*terminal);
  // Outside every terminal, a query that does not use "." still passes unchanged.
  if (namesHere())
    return std::unexpected(
        QueryFailure{ReplyCode::malformed, "'.' means the terminal the command runs in, and this one runs in none."});
  return *this;
}

}  // namespace orvane
