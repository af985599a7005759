// Making sure the process runs under a working UTF-8 locale before any
// terminal starts: programs inherit LANG, and a desktop session may give none.
#pragma once

#include "pkg/macos/system_locale.h"

namespace plinket {

// Only logs; never fails.
void os_locale_setup(const macos::SystemLocaleProvider& provider);

}  // namespace plinket
