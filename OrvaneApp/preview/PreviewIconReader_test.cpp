/*
 * Drives icon reads by hand, with a pane that stores script completions and a loader that stores
 * its calls. Each test decides when the script answers and when the icon arrives, and can change
 * the pane in between. That makes stale results repeatable without threads, timing or a network.
 */
#include "OrvaneApp/preview/PreviewIconReader.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "OrvaneApp/preview/PreviewIcon.h"

namespace orvane {
namespace preview_icon_reader_test {

// 18 points at a scale of 2 give the 36 pixels of a real icon. Different values of red, from 0 to
// 1, give icons that compare as different.
std::optional<TerminalBitmap> solid(double red) {
  return TerminalBitmap::render({18, 18}, 2, [red](cairo_t* cr, TerminalImageSize) {
    cairo_set_source_rgb(cr, red, 0, 0);
    cairo_paint(cr);
  });
}

// Scripts are only queued, so nothing proceeds until a test calls an entry. `changes` counts
// refreshes and `reads` is the counter that tickets are checked against.
struct Pane : PreviewIconPane {
  std::vector<std::function<void(std::optional<JsonIn>)>> scripts;
  std::string lastScript;
  bool closed = false;
  int64_t loadGeneration = 1;
  std::string address = "https://example.com/docs/";
  std::optional<TerminalBitmap> icon;
  int64_t reads = 0;
  int changes = 0;

  void evaluateIconScript(const std::string& script,
                          std::function<void(std::optional<JsonIn>)> completion) override {
    lastScript = script;
    scripts.push_back(std::move(completion));
  }
  bool isClosed() const override { return closed; }
  int64_t generation() const override { return loadGeneration; }
  std::string url() const override { return address; }
  int64_t iconRead() const override { return reads; }
  void advanceIconRead() override { ++reads; }
  const TerminalBitmap* iconImage() const override { return icon ? &*icon : nullptr; }
  void setIconImage(std::optional<TerminalBitmap> image) override { icon = std::move(image); }
  void pageDidChange() override { ++changes; }
};

struct Loads {
  struct Call {
    std::vector<std::string> candidates;
    std::string page;
    std::optional<std::string> agent;
    PreviewIconLoader::ImageCompletion completion;
  };
  std::vector<Call> calls;
  // The returned loader refers to this object, so it must outlive every read that was given the
  // loader.
  PreviewIconReader::Loader loader() {
    return [this](std::vector<platform::URL> candidates, platform::URL page, std::optional<std::string> agent,
                  PreviewIconLoader::ImageCompletion completion) {
      std::vector<std::string> texts;
      for (const auto& c : candidates) texts.push_back(c.absoluteString());
      calls.push_back({texts, page.absoluteString(), agent, std::move(completion)});
    };
  }
};

const JsonIn pageValue =
    JsonIn::parse(R"({"agent":"Agent/2","links":[["https://example.com/i.png","icon","48x48"]]})");

TEST(PreviewIconReader, HandsTheCandidatesToTheLoaderAndKeepsTheIcon) {
  auto pane = std::make_shared<Pane>();
  Loads loads;
  PreviewIconReader::read(pane, loads.loader());
  EXPECT_EQ(pane->reads, 1);
  EXPECT_EQ(pane->lastScript, PreviewIcon::script());
  ASSERT_EQ(pane->scripts.size(), 1u);
  pane->scripts[0](pageValue);
  ASSERT_EQ(loads.calls.size(), 1u);
  EXPECT_EQ(loads.calls[0].candidates,
            (std::vector<std::string>{"https://example.com/i.png", "https://example.com/favicon.ico"}));
  EXPECT_EQ(loads.calls[0].agent, "Agent/2");
  loads.calls[0].completion(solid(1));
  EXPECT_EQ(pane->changes, 1);
  EXPECT_TRUE(pane->icon);

  // The same pixels again change nothing; no icon at all removes it.
  PreviewIconReader::read(pane, loads.loader());
  // A script that fails still leaves the site's favicon.ico to try, but supplies no agent.
  pane->scripts[1](std::nullopt);
  EXPECT_EQ(loads.calls[1].candidates, (std::vector<std::string>{"https://example.com/favicon.ico"}));
  EXPECT_EQ(loads.calls[1].agent, std::nullopt);
  loads.calls[1].completion(solid(1));
  EXPECT_EQ(pane->changes, 1);
  PreviewIconReader::read(pane, loads.loader());
  // A JSON null is a value, unlike the failed script above, and the loader is still called.
  pane->scripts[2](JsonIn(nullptr));
  loads.calls[2].completion(std::nullopt);
  EXPECT_EQ(pane->changes, 2);
  EXPECT_FALSE(pane->icon);
}

TEST(PreviewIconReader, DropsStaleResults) {
  auto pane = std::make_shared<Pane>();
  Loads loads;
  // A new load while the script runs: the loader is never started.
  PreviewIconReader::read(pane, loads.loader());
  ++pane->loadGeneration;
  pane->scripts[0](pageValue);
  EXPECT_TRUE(loads.calls.empty());

  // A newer read, a failed load, a closed pane, or a pane gone: the
  // loader's result is ignored.
  const auto staleAfter = [&](const std::function<void()>& change) {
    PreviewIconReader::read(pane, loads.loader());
    // The script is answered while the read is current, so the loader has been called before the
    // change makes the read stale.
    pane->scripts.back()(pageValue);
    change();
    loads.calls.back().completion(solid(0.5));
  };
  staleAfter([&] { ++pane->loadGeneration; });
  // The newer read's script is left unanswered, so the last loader call still belongs to the older
  // read.
  staleAfter([&] { PreviewIconReader::read(pane, loads.loader()); });
  staleAfter([&] { PreviewIconReader::loadFailed(*pane); });
  // Comes last because the pane stays closed, and a later read would stop before reaching the
  // loader.
  staleAfter([&] { pane->closed = true; });
  EXPECT_EQ(pane->changes, 0);
  EXPECT_FALSE(pane->icon);

  auto gone = std::make_shared<Pane>();
  PreviewIconReader::read(gone, loads.loader());
  // Moved out so that the completion outlives the pane. Its ticket holds the pane weakly, so the
  // reset really destroys it.
  auto script = std::move(gone->scripts[0]);
  gone.reset();
  const size_t before = loads.calls.size();
  script(pageValue);
  EXPECT_EQ(loads.calls.size(), before);
}

TEST(PreviewIconReader, AnAddressThatDoesNotParseHasNoIcon) {
  auto pane = std::make_shared<Pane>();
  // Starts with an icon so that its removal shows: the script still runs, then none is applied
  // without the loader, which counts as one change.
  pane->icon = solid(1);
  pane->address = "not an address";
  Loads loads;
  PreviewIconReader::read(pane, loads.loader());
  pane->scripts[0](pageValue);
  EXPECT_TRUE(loads.calls.empty());
  EXPECT_FALSE(pane->icon);
  EXPECT_EQ(pane->changes, 1);
}

TEST(PreviewIconReader, AFailedLoadDropsTheIcon) {
  Pane pane;
  pane.icon = solid(1);
  PreviewIconReader::loadFailed(pane);
  EXPECT_FALSE(pane.icon);
  // The advanced counter is what makes reads begun before the failure stale.
  EXPECT_EQ(pane.reads, 1);
}

}  // namespace preview_icon_reader_test
}  // namespace orvane
