#pragma once
// Formatting into a buffer (fmt::format_to) through libfmt's own instance of
// its formatting engine. fmt 9 declares no such instance, so every file that
// formats into a buffer compiles the whole engine again: seconds of a
// sanitizer build for each, and the same code in the program many times.
#include <fmt/format.h>

#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
namespace fmt {
inline namespace v9 {
namespace detail {
extern template void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                      basic_format_args<FMT_BUFFER_CONTEXT(type_identity_t<char>)>, locale_ref);
}  // namespace detail
}  // namespace v9
}  // namespace fmt
#endif
