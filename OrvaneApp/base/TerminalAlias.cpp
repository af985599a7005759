/*
 * Checks aliases, words their refusals and compares them after Unicode normalization.
 */
#include "OrvaneApp/base/TerminalAlias.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

bool TerminalAlias::isValid(std::string_view alias) {
  // Surrounding white space is refused rather than trimmed, so an accepted alias is the text
  // exactly as given.
  return !alias.empty() && alias.size() <= limit && !alias.starts_with('@') &&
         QueryText::trimmed(alias) == alias && alias.find('/') == std::string_view::npos &&
         QueryText::isDisplaySafe(alias);
}

namespace {

icu::UnicodeString aliasText(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::string TerminalAlias::errorDescription(Error error, std::string_view alias) {
  if (error == Error::inUse) return "@" + std::string(alias) + " is already in use. Aliases are unique.";
  return std::string(rule);
}

bool TerminalAlias::equal(std::string_view a, std::string_view b) {
  // Identical bytes need no normalizer. Otherwise NFC makes an accented letter equal to its base
  // letter followed by a combining accent.
  if (a == b) return true;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return false;
  const icu::UnicodeString na = nfc->normalize(aliasText(a), status);
  const icu::UnicodeString nb = nfc->normalize(aliasText(b), status);
  // ICU calls do nothing once status holds a failure, so one test covers both normalizations.
  return U_SUCCESS(status) && na == nb;
}

}  // namespace orvane
