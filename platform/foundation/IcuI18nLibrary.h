// ICU's formatting and collation library (libicui18n), loaded on first use
// rather than with the program: a window showing a prompt formats no
// number or date and sorts nothing, and its load alone kept about a
// megabyte resident.
#pragma once

#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/unum.h>

namespace orvane::platform {

// The calls the application makes, through ICU's C interface (its C++
// classes would bind by mangled names). All of them are bound, or the
// library counts as missing.
struct IcuI18nLibrary {
  decltype(&unum_open) numberOpen;
  decltype(&unum_close) numberClose;
  decltype(&unum_setAttribute) numberSetAttribute;
  decltype(&unum_getSymbol) numberGetSymbol;
  decltype(&unum_formatDouble) numberFormatDouble;
  decltype(&unum_formatDecimal) numberFormatDecimal;
  decltype(&ucol_open) collatorOpen;
  decltype(&ucol_close) collatorClose;
  decltype(&ucol_setStrength) collatorSetStrength;
  decltype(&ucol_setAttribute) collatorSetAttribute;
  decltype(&ucol_strcollUTF8) collatorCompareUTF8;
  decltype(&ucol_getSortKey) collatorSortKey;
  decltype(&udat_open) dateOpen;
  decltype(&udat_close) dateClose;
  decltype(&udat_format) dateFormat;
};

// Loaded by the first call, from any thread; null when it cannot be.
const IcuI18nLibrary* icuI18nLibrary();

}  // namespace orvane::platform
