// The query record's verbs, pane placements and the caller's own terminal ".".
#include "OrvaneApp/TerminalQuery.h"

#include <fmt/format.h>

namespace orvane {
namespace {

using Q = TerminalQuery;

// The order must match QueryPlacement::Position, since parse casts an index to that type and
// text() uses the position as an index.
constexpr std::string_view kPositions[] = {"left", "right", "above", "below"};

// A size is a width in characters, "120c", or a share, "30%".
std::optional<QueryFailure> sizeFault(std::string_view size) {
  auto fault = [&](std::string_view sentence) { return QueryFailure{ReplyCode::malformed, fmt::format("{}{}", sentence, size)}; };
  if (size.size() < 2) return fault("A size is a width such as 120c or a share such as 30%, not ");
  char unit = size.back();
  std::string_view digits = size.substr(0, size.size() - 1);
  // At most five digits are let through, so the sum below cannot exceed 99999 and cannot overflow
  // an int.
  if ((unit != 'c' && unit != '%') || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return fault("A size is a width such as 120c or a share such as 30%, not ");
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  if (unit == 'c' && (n < 1 || n > 5000)) return fault("A width is 1 to 5000 characters, not ");
  if (unit == '%' && (n < 1 || n > 99)) return fault("A share is 1% to 99%, not ");
  return std::nullopt;
}

// Tests the shape only, not the range. "0%" counts as a size here, so it gets the share message
// from sizeFault instead of being taken for a pane name.
bool looksLikeSize(std::string_view text) {
  return text.size() >= 2 && (text.back() == 'c' || text.back() == '%') &&
         text.substr(0, text.size() - 1).find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// The index in verbNames is cast straight to Verb, so the names and the enumerators must stay in
// the same order.
std::optional<Q::Verb> Q::verbNamed(std::string_view raw) {
  std::optional<size_t> index = QueryCodec::indexOfName(verbNames, raw);
  return index ? std::optional<Verb>(static_cast<Verb>(*index)) : std::nullopt;
}

// Splits at the colons, then assigns the pieces by their number. "right:30%" has a size,
// "right:@logs" has a pane, and "right:@logs:30%" has both in that order.
std::expected<QueryPlacement, QueryFailure> QueryPlacement::parse(std::string_view text) {
  std::vector<std::string_view> pieces;
  // The piece after the last colon is kept even when it is empty, so there is always at least one
  // piece and pieces[0] can be read below.
  for (size_t start = 0;;) {
    size_t colon = text.find(':', start);
    pieces.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  QueryPlacement placement;
  size_t position = 0;
  while (position < std::size(kPositions) && kPositions[position] != pieces[0]) ++position;
  if (position == std::size(kPositions))
    return std::unexpected(QueryFailure{ReplyCode::malformed,
                                        fmt::format("A place starts with left, right, above or below, not {}", text)});
  placement.position = static_cast<Position>(position);
  if (pieces.size() > 3)
    return std::unexpected(QueryFailure{
        ReplyCode::malformed,
        fmt::format("Place a pane as POS[:REF][:SIZE]: left, right, above or below; a pane ID, @alias or .; and a "
                    "width such as 120c or a share such as 30%, not {}",
                    text)});
  // With two pieces the second is a size when it reads as one, else a pane.
  std::optional<std::string_view> size;
  // With three pieces the middle one is a pane whatever it looks like, so a pane whose name reads
  // as a size can be given by writing the size as well.
  if (pieces.size() == 3) {
    placement.reference = std::string(pieces[1]);
    size = pieces[2];
  } else if (pieces.size() == 2) {
    if (looksLikeSize(pieces[1])) size = pieces[1];
    else placement.reference = std::string(pieces[1]);
  }
  // Catches "right:" and "right::30%", where a colon promises a pane but nothing follows it.
  if (placement.reference && placement.reference->empty())
    return std::unexpected(QueryFailure{ReplyCode::malformed, fmt::format("A place names a pane after its position, not {}", text)});
  if (size) {
    if (auto fault = sizeFault(*size)) return std::unexpected(*fault);
    placement.size = std::string(*size);
  }
  return placement;
}

// Writes the form that parse reads: position, then pane, then size, leaving out what is not set.
std::string QueryPlacement::text() const {
  std::string out(kPositions[static_cast<size_t>(position)]);
  if (reference) out += ":" + *reference;
  if (size) out += ":" + *size;
  return out;
}

std::optional<QueryPlacement> Q::placement() const {
  // An explicit place wins. If it does not parse, the result is empty and the webOpen default is
  // not tried.
  if (place) {
    auto parsed = QueryPlacement::parse(*place);
    if (!parsed) return std::nullopt;
    return *parsed;
  }
  if (verb == Verb::webOpen && id) return QueryPlacement{QueryPlacement::Position::right, *id, std::nullopt};
  return std::nullopt;
}

bool Q::namesHere() const {
  if (id == here || peer == here) return true;
  std::optional<QueryPlacement> placed = placement();
  return placed && placed->reference == here;
}

// Replaces "." with the caller in the id, the peer and the pane of an explicit place. The default
// place of webOpen needs no step of its own, because placement() builds it from the id already
// replaced.
Q Q::resolvingHere(std::string_view caller) const {
  Q copy = *this;
  if (copy.id == here) copy.id = std::string(caller);
  if (copy.peer == here) copy.peer = std::string(caller);
  if (copy.place) {
    std::optional<QueryPlacement> placed = copy.placement();
    if (placed && placed->reference == here) {
      placed->reference = std::string(caller);
      // The place is stored as text, so the changed placement is written back through text();
      // position and size survive.
      copy.place = placed->text();
    }
  }
  return copy;
}

std::expected<Q, QueryFailure> Q::resolvedFor(std::optional<std::string_view> terminal) const {
  if (terminal) return resolvingHere(*terminal);
  // Without a terminal, a query that never uses "." is still good and passes through unchanged.
  if (namesHere())
    return std::unexpected(
        QueryFailure{ReplyCode::malformed, "'.' means the terminal the command runs in, and this one runs in none."});
  return *this;
}

}  // namespace orvane
