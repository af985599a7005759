/*
 * Looks up the application's icons, reads the stored choice, checks the artwork files and applies
 * a choice to a bundle. The pictures are loaded once into an array indexed by the icon's enum
 * value, and appIconApply takes such an array and does its work through the AppIconDesktop
 * interface.
 */
#include "OrvaneApp/ui/AppIcon.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/foundation/Bundle.h"

namespace orvane {

namespace {

// Indexes by enum value, so kAppIcons must stay in the enum's order.
const AppIconInfo& info(AppIcon icon) { return kAppIcons[static_cast<size_t>(icon)]; }

// PNG stores integers with the most significant byte first: 00 00 02 00 is 512. Widening each byte
// before the shift keeps the top one out of the sign bit of an int.
uint32_t bigEndian(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

std::string_view appIconRawValue(AppIcon icon) { return info(icon).rawValue; }
std::string_view appIconTitle(AppIcon icon) { return info(icon).title; }

std::optional<AppIcon> appIconFromRawValue(std::string_view raw) {
  for (const AppIconInfo& i : kAppIcons) {
    if (i.rawValue == raw) return i.icon;
  }
  return std::nullopt;
}

AppIcon appIconLoad(const platform::UserDefaults* defaults) {
  if (defaults == nullptr) return AppIcon::oneBit;
  const std::optional<std::string> stored = defaults->string(kAppIconStorageKey);
  return stored ? appIconFromRawValue(*stored).value_or(AppIcon::oneBit) : AppIcon::oneBit;
}

std::string appIconChangeNotification(std::string_view bundleIdentifier) {
  return std::string(bundleIdentifier) + ".appIconDidChange";
}

// A PNG's signature and header chunk are enough to know the file is an
// image and its size; the views decode it when they draw.
std::optional<AppIconImage> appIconImage(AppIcon icon, const std::filesystem::path& resources) {
  const std::filesystem::path path = resources / "AppIcons" / (std::string(appIconRawValue(icon)) + ".png");
  std::ifstream file(path, std::ios::binary);
  // Eight bytes of signature, four of chunk length, four of chunk type, then width at 16 and
  // height at 20. A shorter file fails the read.
  unsigned char head[24];
  if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(std::begin(kSignature), std::end(kSignature), head)) return std::nullopt;
  if (std::string_view(reinterpret_cast<const char*>(head + 12), 4) != "IHDR") return std::nullopt;
  const uint32_t width = bigEndian(head + 16);
  const uint32_t height = bigEndian(head + 20);
  // Checked while still unsigned, so the conversions to int below cannot overflow.
  if (width == 0 || height == 0 || width > AppIconImage::kArtworkMaxSide || height > AppIconImage::kArtworkMaxSide)
    return std::nullopt;
  return AppIconImage{path, static_cast<int>(width), static_cast<int>(height)};
}

bool appIconApply(AppIcon icon, const std::array<std::optional<AppIconImage>, 6>& images,
                  const std::filesystem::path& bundle, bool atLaunch, AppIconDesktop& desktop) {
  const std::optional<AppIconImage>& image = images[static_cast<size_t>(icon)];
  // Without a picture nothing happens at all, not even the notification.
  if (!image) return false;
  // Posted before the checks below, so listeners hear of the choice even when the bundle cannot
  // carry a custom icon or saving it fails.
  if (auto identifier = desktop.bundleIdentifier(bundle)) {
    desktop.post(appIconChangeNotification(*identifier), std::string(appIconRawValue(icon)));
  }
  if (!desktop.carriesCustomIcon(bundle)) return false;
  // Tells only that some custom icon is there, not which one; at launch that is enough to leave it
  // alone.
  const bool hasCustom = desktop.hasCustomIcon(bundle);
  // With no custom icon the bundle already shows this one, so there is nothing to remove and the
  // result is true.
  if (icon == kBundledAppIcon) return hasCustom ? desktop.removeCustomIcon(bundle) : true;
  // At launch an icon already in place is not written again.
  if (atLaunch && hasCustom) return true;
  if (!desktop.setCustomIcon(*image, bundle)) {
    std::fprintf(stderr, "Could not save Orvane's custom icon at %s\n", bundle.c_str());
    return false;
  }
  return true;
}

const std::array<std::optional<AppIconImage>, 6>& appIconImages() {
  // Initialised on first use, and only once even with several threads. Artwork that fails to load
  // leaves its slot empty until the process ends.
  static const std::array<std::optional<AppIconImage>, 6> images = [] {
    std::array<std::optional<AppIconImage>, 6> loaded;
    const std::filesystem::path resources = platform::Bundle::main().resourcePath();
    for (const AppIconInfo& i : kAppIcons) loaded[static_cast<size_t>(i.icon)] = appIconImage(i.icon, resources);
    return loaded;
  }();
  return images;
}

}  // namespace orvane
