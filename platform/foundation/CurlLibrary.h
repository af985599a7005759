// libcurl, loaded the first time a transfer is made rather than with the
// program: it brings two dozen libraries (TLS, Kerberos, LDAP, SSH...) whose
// loading and symbol binding every start paid for, though only a download
// (a preview's icon, an update feed) uses them.
#pragma once

#include <curl/curl.h>

namespace orvane::platform {

// The calls the application makes. All of them are bound, or the library
// counts as missing.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// Loaded and initialised (curl_global_init) by the first call, from any
// thread; null when the library cannot be loaded.
const CurlLibrary* curlLibrary();

}  // namespace orvane::platform
