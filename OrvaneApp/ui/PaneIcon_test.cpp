/*
 * Checks icon caching, tinting and the workspace header's list of distinct icons. Most
 * expectations compare image pointers, so they show that the same object is shared, not just that
 * two pictures look alike.
 */
#include "OrvaneApp/ui/PaneIcon.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Icon = TerminalProcessIdentity::Icon;

TEST(PaneIconTest, SymbolsAreTintedAndCachedOncePerDescription) {
  Icon symbol{std::nullopt, std::nullopt, "book", std::nullopt, false};
  const auto& first = PaneIcon::rowIcon(symbol);
  EXPECT_TRUE(first.tinted);
  EXPECT_EQ(first.light, first.dark);
  ASSERT_TRUE(std::holds_alternative<PaneImage::Symbol>(first.light->content));
  EXPECT_EQ(std::get<PaneImage::Symbol>(first.light->content).name, "book");
  // A second lookup of an equal description must return the very same image object.
  EXPECT_EQ(PaneIcon::rowIcon(symbol).light, first.light);

  Icon tile{std::nullopt, std::nullopt, "terminal.fill", "py", true};
  // The tile flag, true here, leads to separate light and dark renderings and no tint.
  const auto& tiled = PaneIcon::rowIcon(tile);
  EXPECT_FALSE(tiled.tinted);
  EXPECT_NE(tiled.light, tiled.dark);
  EXPECT_FALSE(PaneIcon::tint(tiled, false, {0.5, 0.5, 0.5}, std::nullopt));
  // With no brand colour the secondary colour passed in comes back unchanged.
  EXPECT_EQ(PaneIcon::tint(first, false, {0.5, 0.5, 0.5}, std::nullopt), (PaneIcon::Colour{0.5, 0.5, 0.5}));
}

TEST(PaneIconTest, WorkspaceIconsListEachProgramOnce) {
  PaneIcon::Source shell{"zsh", std::nullopt, std::nullopt, false, nullptr};
  PaneIcon::Source preview{std::nullopt, std::nullopt, std::nullopt, true, nullptr};
  // The shell appears three times, with a preview between, yet takes one place, the first.
  auto icons = WorkspaceTerminalIcon::unique({shell, shell, preview, shell});
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0], WorkspaceTerminalIcon{PaneIcon::icon("zsh", std::nullopt)});
  EXPECT_EQ(icons[1].icon.light, PaneIcon::previewIcon().light);

  // The picture has no pixels, as only its identity matters here.
  auto favicon = std::make_shared<const PaneImage>(PaneImage{PaneImage::Picture{"page"}});
  PaneIcon::Source page{std::nullopt, std::nullopt, std::nullopt, true, favicon};
  EXPECT_EQ(PaneIcon::icon(page).light, favicon);
  EXPECT_FALSE(PaneIcon::icon(page).tinted);
  PaneIcon brandA = PaneIcon::symbol(favicon, "ff0000");
  PaneIcon brandB = PaneIcon::symbol(favicon, "00ff00");
  EXPECT_NE(WorkspaceTerminalIcon{brandA}, WorkspaceTerminalIcon{brandB});
  // Equality leaves the dark image out, so once the brand colours agree the two match even though
  // one dark image is null.
  brandB.dark = nullptr;
  brandB.brandColor = "ff0000";
  EXPECT_EQ(WorkspaceTerminalIcon{brandA}, WorkspaceTerminalIcon{brandB});
}

}  // namespace
}  // namespace orvane
