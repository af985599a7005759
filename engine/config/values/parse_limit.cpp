/*
 * Tries the exact word first and then parse_int, whose Overflow and InvalidCharacter both come out
 * as InvalidValue.
 */
#include "engine/config/values/parse_limit.h"

#include "engine/config/values/parse_int.h"

namespace plinket::config {

Result<uint64_t> parse_limit(ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  if (*text == "unlimited") return kUnlimited;
  auto number = parse_int<uint64_t>(*text);
  if (!number) return fail(Error::InvalidValue);
  return *number;
}

}  // namespace plinket::config
