// How callers name a pane: a prefix of its terminal ID (4 to 32 digits,
// dashes and upper case allowed) or "@" and its alias. Resolution picks
// exactly one live pane record or fails with a code and a sentence that
// says how to name it better.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalRecord.h"

namespace orvane::TerminalReference {

struct Failure {
  enum class Case { invalid, notFound, ambiguous };
  Case kind = Case::invalid;
  // invalid: the reference as written; notFound: the alias reference with
  // its "@", or the normalised digits.
  std::string text;
  std::vector<TerminalRecord> matches;  // ambiguous, in record order

  int64_t code() const;
  std::string description() const;
  QueryFailure queryFailure() const { return {code(), description()}; }
  bool operator==(const Failure&) const = default;
};

bool isValid(std::string_view text);
std::expected<TerminalRecord, Failure> resolve(std::string_view text, std::span<const TerminalRecord> records);

}  // namespace orvane::TerminalReference
