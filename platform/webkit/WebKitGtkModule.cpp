#include "platform/webkit/WebKitGtkModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace orvane::platform {

namespace {

// Null when the module cannot be loaded.
WebKitGtkModuleEntry loadEntry(const std::string& path) {
  // Never closed: its views, their callbacks and the types it registered
  // with GTK outlive any caller.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (module == nullptr) {
    std::fprintf(stderr, "Orvane: web views cannot be shown: %s\n", dlerror());
    return nullptr;
  }
  auto entry = reinterpret_cast<WebKitGtkModuleEntry>(dlsym(module, kWebKitGtkModuleEntry));
  if (entry == nullptr) std::fprintf(stderr, "Orvane: web views cannot be shown: %s\n", dlerror());
  return entry;
}

}  // namespace

WebViewFactory webKitGtkModuleFactory(std::string path) {
  auto entry = std::make_shared<std::optional<WebKitGtkModuleEntry>>();
  return [path = std::move(path), entry](const WebViewConfiguration& configuration) -> std::unique_ptr<WebView> {
    if (!entry->has_value()) *entry = loadEntry(path);
    return std::unique_ptr<WebView>(**entry != nullptr ? (**entry)(&configuration) : nullptr);
  };
}

}  // namespace orvane::platform
