/*
 * Asks GIO for a file's content type and compares types, turning its C strings and references into
 * C++ values.
 */
#include "platform/foundation/ContentType.h"

#include <gio/gio.h>

namespace orvane::platform {

std::optional<std::string> ContentType::ofFile(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                      nullptr, nullptr);
  g_object_unref(file);
  if (info == nullptr) return std::nullopt;
  std::optional<std::string> type;
  // The text belongs to `info`, so it is copied before the unref below.
  if (const char* found = g_file_info_get_content_type(info); found != nullptr) type = found;
  g_object_unref(info);
  return type;
}

bool ContentType::conforms(std::string_view type, std::string_view supertype) {
  // A view need not end in a null, which GIO's C strings must.
  const std::string a(type);
  const std::string b(supertype);
  return g_content_type_is_a(a.c_str(), b.c_str());
}

}  // namespace orvane::platform
