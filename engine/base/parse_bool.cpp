/*
 * Matches the whole text, case-sensitively and untrimmed, so "TRUE", " 1" and empty text are all
 * InvalidValue.
 */
#include "engine/base/parse_bool.h"

namespace plinket {

Result<bool> parse_bool(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "true") return true;
  if (text == "0" || text == "f" || text == "F" || text == "false") return false;
  return fail(Error::InvalidValue);
}

}  // namespace plinket
