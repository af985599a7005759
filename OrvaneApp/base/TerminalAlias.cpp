#include "OrvaneApp/base/TerminalAlias.h"

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

bool TerminalAlias::isValid(std::string_view alias) {
  return !alias.empty() && alias.size() <= limit && !alias.starts_with('@') &&
         QueryText::trimmed(alias) == alias && alias.find('/') == std::string_view::npos &&
         QueryText::isDisplaySafe(alias);
}

}  // namespace orvane
