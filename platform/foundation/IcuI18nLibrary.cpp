/*
 * Binds ICU's number, collation and date functions into one record on the first call, from the
 * library whose version matches the headers compiled against.
 */
#include "platform/foundation/IcuI18nLibrary.h"

#include "platform/foundation/SharedLibrary.h"

// ICU's headers rename every function after the library's version
// (unum_open is unum_open_72): the names bound are the renamed ones.
#define ORVANE_ICU_NAME_TEXT(name) #name
// The extra level lets `name` expand before `#` quotes it: unum_open becomes unum_open_72, then
// the text "unum_open_72". Quoted directly it would stay "unum_open", without the suffix.
#define ORVANE_ICU_NAME(name) ORVANE_ICU_NAME_TEXT(name)

namespace orvane::platform {

const IcuI18nLibrary* icuI18nLibrary() {
  using R = IcuI18nLibrary;
  // Adjacent literals join, so with ICU 72 headers the soname is libicui18n.so.72, matching the
  // suffix of the names bound. A null result is kept for later calls.
  static const IcuI18nLibrary* const icu = sharedLibraryLoad<R>(
      "libicui18n.so." U_ICU_VERSION_SHORT, std::pair{ORVANE_ICU_NAME(unum_open), &R::numberOpen},
      std::pair{ORVANE_ICU_NAME(unum_close), &R::numberClose},
      std::pair{ORVANE_ICU_NAME(unum_setAttribute), &R::numberSetAttribute},
      std::pair{ORVANE_ICU_NAME(unum_getSymbol), &R::numberGetSymbol},
      std::pair{ORVANE_ICU_NAME(unum_formatDouble), &R::numberFormatDouble},
      std::pair{ORVANE_ICU_NAME(unum_formatDecimal), &R::numberFormatDecimal},
      std::pair{ORVANE_ICU_NAME(ucol_open), &R::collatorOpen},
      std::pair{ORVANE_ICU_NAME(ucol_close), &R::collatorClose},
      std::pair{ORVANE_ICU_NAME(ucol_setStrength), &R::collatorSetStrength},
      std::pair{ORVANE_ICU_NAME(ucol_setAttribute), &R::collatorSetAttribute},
      std::pair{ORVANE_ICU_NAME(ucol_strcollUTF8), &R::collatorCompareUTF8},
      std::pair{ORVANE_ICU_NAME(ucol_getSortKey), &R::collatorSortKey},
      std::pair{ORVANE_ICU_NAME(udat_open), &R::dateOpen},
      std::pair{ORVANE_ICU_NAME(udat_close), &R::dateClose},
      std::pair{ORVANE_ICU_NAME(udat_format), &R::dateFormat});
  return icu;
}

}  // namespace orvane::platform
