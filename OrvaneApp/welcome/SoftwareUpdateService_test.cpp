#include "OrvaneApp/welcome/SoftwareUpdateService.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/TempFolder_test_util.h"
#include "platform/updater/UpdaterTestSupport.h"

namespace orvane::update_service_test {
namespace {

using platform::UpdateChoice;
using platform::UpdateFeedItem;
using platform::UpdateRequest;
using platform::UpdateResponse;

constexpr const char* kFeed = "https://updates.orvane.dev/appcast.xml";
constexpr const char* kArchive = "https://updates.orvane.dev/Orvane-9.tar.xz";

struct Transport : platform::UpdateTransport {
  std::map<std::string, UpdateResponse> answers;
  std::vector<UpdateRequest> requests;
  std::expected<UpdateResponse, platform::TransportError> get(const UpdateRequest& request) override {
    requests.push_back(request);
    if (auto it = answers.find(request.url); it != answers.end()) return it->second;
    return std::unexpected(platform::TransportError{"offline"});
  }
};

struct Driver : platform::UserDriver {
  UpdateChoice choice = UpdateChoice::later;
  int shown = 0;
  UpdateChoice showUpdateFound(const UpdateFeedItem&, bool) override {
    ++shown;
    return choice;
  }
  std::function<void()> showChecking(std::function<void()>) override {
    return [] {};
  }
  DownloadWindow showDownloading(const UpdateFeedItem&, std::function<void()>) override { return {}; }
};

struct Installer : platform::UpdateInstaller {
  int installs = 0;
  std::expected<void, std::string> install(const std::filesystem::path&) override {
    ++installs;
    return {};
  }
};

struct SoftwareUpdateServiceTest : ::testing::Test {
  testing::TempFolder folder;
  platform::updater_test::SigningKey key;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("updates", folder.path);
  std::shared_ptr<Transport> transport = std::make_shared<Transport>();
  std::shared_ptr<Driver> driver = std::make_shared<Driver>();
  std::shared_ptr<Installer> installer = std::make_shared<Installer>();
  bool presentable = true;
  bool automatic = false;
  int updatersMade = 0;
  std::vector<std::function<void()>> mainQueue;
  std::vector<std::string> errors;

  SoftwareUpdateService::Environment environment(platform::DefaultsDictionary info) {
    SoftwareUpdateService::Environment e;
    e.info = std::move(info);
    e.defaults = defaults;
    e.version = "1.0";
    e.canPresent = [this] { return presentable; };
    e.makeUpdater = [this](const UpdateConfiguration& configuration) {
      ++updatersMade;
      platform::UpdaterConfiguration c{configuration.feedURL,      configuration.publicKey,  "1.0", automatic,
                                       std::chrono::seconds(3600), folder.path / "downloads"};
      return platform::Updater::make(c, transport, driver, installer, platform::UpdaterExecutor::inlined());
    };
    e.mainAsync = [this](std::function<void()> work) { mainQueue.push_back(std::move(work)); };
    e.writeError = [this](const std::string& line) { errors.push_back(line); };
    return e;
  }

  std::shared_ptr<SoftwareUpdateService> make() {
    return SoftwareUpdateService::make(
        environment({{"SUFeedURL", kFeed}, {"SUPublicEDKey", key.publicKey()}}));
  }

  void offerUpdate() {
    const std::string archive = "build nine";
    transport->answers[kFeed] = UpdateResponse{
        200,
        std::string(
            R"(<rss xmlns:updater="x"><channel><item><updater:version>9</updater:version><enclosure url=")") +
            kArchive + R"(" updater:edSignature=")" + key.sign(archive) + R"("/></item></channel></rss>)"};
    transport->answers[kArchive] = UpdateResponse{200, archive};
  }
};

TEST_F(SoftwareUpdateServiceTest, NoServiceWithoutAUsableConfiguration) {
  EXPECT_FALSE(SoftwareUpdateService::make(environment({{"SUPublicEDKey", key.publicKey()}})));
  EXPECT_FALSE(SoftwareUpdateService::make(environment({{"SUFeedURL", kFeed}, {"SUPublicEDKey", "AAAA"}})));
  EXPECT_EQ(updatersMade, 0) << "the updater is never created";
  EXPECT_TRUE(transport->requests.empty());
}

TEST_F(SoftwareUpdateServiceTest, AnUpdaterThatCannotStart) {
  auto e = environment({{"SUFeedURL", kFeed}, {"SUPublicEDKey", key.publicKey()}});
  e.makeUpdater = [this](const UpdateConfiguration&) {
    return platform::Updater::make({kFeed, "not a key"}, transport, driver, installer,
                                   platform::UpdaterExecutor::inlined());
  };
  EXPECT_FALSE(SoftwareUpdateService::make(e));
  EXPECT_EQ(errors,
            std::vector<std::string>{"Orvane updater: The update-signing public key is not usable.\n"});
}

TEST_F(SoftwareUpdateServiceTest, FeedRequestsCarryTheHeadersAndDownloadsDoNot) {
  automatic = true;
  offerUpdate();
  driver->choice = UpdateChoice::install;
  auto service = make();
  ASSERT_TRUE(service);
  ASSERT_EQ(transport->requests.size(), 2u) << "the automatic check ran at once and installed";
  EXPECT_EQ(transport->requests[0].headers.at("X-Orvane-Version"), "1.0");
  EXPECT_EQ(transport->requests[0].headers.at("X-Orvane-Client-ID").size(), 36u);
  EXPECT_TRUE(transport->requests[1].headers.empty());
  EXPECT_EQ(installer->installs, 1);
  EXPECT_TRUE(service->isRelaunchingForUpdate());
}

TEST_F(SoftwareUpdateServiceTest, ABackgroundUpdateWaitsUntilItCanBeShown) {
  offerUpdate();
  auto service = make();
  ASSERT_TRUE(service);
  presentable = false;
  service->presentDeferredUpdate();
  EXPECT_FALSE(service->reminder().isPending());

  // Found while busy: held back, nothing shown.
  service->shouldHandleShowingScheduledUpdate(false);
  service->willHandleShowingUpdate(false, {});
  EXPECT_TRUE(service->reminder().isPending());
  service->presentDeferredUpdate();
  EXPECT_TRUE(service->reminder().isPending());
  EXPECT_EQ(driver->shown, 0);

  presentable = true;
  service->presentDeferredUpdate();
  EXPECT_FALSE(service->reminder().isPending());
  EXPECT_EQ(driver->shown, 1) << "a user-initiated check shows it";
}

TEST_F(SoftwareUpdateServiceTest, ScheduledCheckWhileBusyThenActivation) {
  offerUpdate();
  automatic = true;
  presentable = false;
  auto service = make();
  ASSERT_TRUE(service);
  EXPECT_EQ(driver->shown, 0);
  EXPECT_TRUE(service->reminder().isPending());
  presentable = true;
  service->presentDeferredUpdate();
  EXPECT_EQ(driver->shown, 1);
  EXPECT_FALSE(service->reminder().isPending()) << "attended";
}

TEST_F(SoftwareUpdateServiceTest, CyclesRelaunchAndHooks) {
  auto service = make();
  ASSERT_TRUE(service);
  std::vector<std::string> heard;
  service->onCycleFinished = [&](const UpdateCycleOutcome& outcome) {
    heard.push_back("cycle " + std::to_string(static_cast<int>(outcome.kind)));
  };
  service->onChange = [&] { heard.push_back("change"); };

  service->didFinishUpdateCycle(std::nullopt);
  EXPECT_EQ(heard, (std::vector<std::string>{"cycle 1", "change"}));

  service->willRelaunchApplication();
  service->didAbort(platform::UpdaterError::make(platform::UpdaterErrorCode::noUpdate, "none"));
  EXPECT_TRUE(service->isRelaunchingForUpdate()) << "no update keeps it";
  service->didAbort(platform::UpdaterError::make(platform::UpdaterErrorCode::downloadFailed, "x"));
  EXPECT_FALSE(service->isRelaunchingForUpdate());

  // A change of the can-check property reaches onChange on a later turn.
  heard.clear();
  transport->answers[kFeed] = UpdateResponse{200, "<rss><channel/></rss>"};
  service->checkForUpdates();
  EXPECT_EQ(heard, (std::vector<std::string>{"cycle 2", "change"})) << "no update";
  ASSERT_EQ(mainQueue.size(), 2u);
  for (auto& work : mainQueue) work();
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_TRUE(service->canCheckForUpdates());

  UpdateRequest request{kArchive,
                        {{"X-Orvane-Client-ID", "a"}, {"X-Orvane-Version", "b"}, {"Accept", "*/*"}}};
  service->willDownloadUpdate(request);
  EXPECT_EQ(request.headers, (std::map<std::string, std::string>{{"Accept", "*/*"}}));
  EXPECT_FALSE(service->shouldDownloadReleaseNotes());
}

TEST_F(SoftwareUpdateServiceTest, TheReminderHoldsTheServiceWeakly) {
  offerUpdate();
  auto service = make();
  std::weak_ptr<SoftwareUpdateService> weak = service;
  service.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace orvane::update_service_test
