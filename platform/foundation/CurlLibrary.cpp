/*
 * Binds libcurl's functions and then initialises the library, both within one static's
 * initialiser, so callers get a ready record or null.
 */
#include "platform/foundation/CurlLibrary.h"

#include "platform/foundation/SharedLibrary.h"

namespace orvane::platform {

namespace {

const CurlLibrary* loadCurl() {
  using R = CurlLibrary;
  const CurlLibrary* curl = sharedLibraryLoad<R>(
      "libcurl.so.4", std::pair{"curl_global_init", &R::global_init},
      std::pair{"curl_easy_init", &R::easy_init}, std::pair{"curl_easy_setopt", &R::easy_setopt},
      std::pair{"curl_easy_perform", &R::easy_perform}, std::pair{"curl_easy_getinfo", &R::easy_getinfo},
      std::pair{"curl_easy_cleanup", &R::easy_cleanup}, std::pair{"curl_easy_strerror", &R::easy_strerror},
      std::pair{"curl_slist_append", &R::slist_append}, std::pair{"curl_slist_free_all", &R::slist_free_all});
  // The null test comes first, since `global_init` is called through the record; a failed
  // initialisation also gives null.
  return curl != nullptr && curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? curl : nullptr;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  // Runs once across threads; a null result is kept too.
  static const CurlLibrary* const curl = loadCurl();
  return curl;
}

}  // namespace orvane::platform
