/*
 * Runs the updater through whole check, offer, download and install cycles with an in-memory
 * transport, user driver and installer, so no network, window or real installation takes part. The
 * fixture publishes a feed and a signed archive in the transport, builds an updater on the inlined
 * executor and then asks for a check. The fakes answer at once, so a cycle has ended when the call
 * returns and the next line can assert on what they recorded. The tests compare those records as
 * ordered lists, which pins the sequence of steps as well as their outcome. Time-dependent tests
 * replace the clock and collect timers, then move the one and run the others by hand.
 */
#include "platform/updater/Updater.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/updater/UpdaterTestSupport.h"

namespace orvane::platform {
namespace {

using updater_test::SigningKey;

// Answers by exact URL from a table the test fills. An answer stays in the table after use, so
// repeated checks get it again until the test replaces it.
struct FakeTransport : UpdateTransport {
  std::map<std::string, std::expected<UpdateResponse, TransportError>> answers;
  // Copies taken on entry to get, so they hold the headers as sent, after the delegate had its
  // chance to change them. Requests that find no route are recorded too.
  std::vector<UpdateRequest> requests;
  // The body's progress as the transfer tells it: bytes so far, and the
  // length the server declares.
  std::vector<std::pair<uint64_t, std::optional<uint64_t>>> told;
  std::expected<UpdateResponse, TransportError> get(const UpdateRequest& request) override {
    requests.push_back(request);
    auto it = answers.find(request.url);
    // A URL without an answer fails as a transport error and not as an HTTP status, which is how a
    // test simulates an unreachable server.
    if (it == answers.end()) return std::unexpected(TransportError{"no route"});
    // The scripted progress is replayed in one burst before the body is returned, and only for a
    // request that carries a callback. A test can therefore fill the script without caring which
    // of the two requests listens.
    if (request.progress)
      for (const auto& [received, declared] : told) request.progress(received, declared);
    return it->second;
  }
};

// Stands for a user who decides instantly: an offer returns the preset choice, and a cancel flag
// presses cancel while the window is still being opened. Answers and errors go to one list and the
// check and download windows to another, so a test can assert that one stayed empty.
struct FakeDriver : UserDriver {
  UpdateChoice choice = UpdateChoice::install;
  std::vector<std::string> shown;
  std::vector<std::string> log;
  UpdateChoice showUpdateFound(const UpdateFeedItem& item, bool userInitiated) override {
    // The suffix records who started the check, so one list tells a user's offer, such as "2.0
    // asked", from a timer's, "2.0 scheduled".
    shown.push_back(item.version + (userInitiated ? " asked" : " scheduled"));
    return choice;
  }
  void showUpdateNotFound() override { log.push_back("not found"); }
  void showError(const UpdaterError& error) override { log.push_back("error " + std::to_string(error.code)); }
  // What shows the user's check and download, apart from the answers.
  std::vector<std::string> progress;
  bool cancelCheck = false, cancelDownload = false;
  std::function<void()> showChecking(std::function<void()> cancel) override {
    progress.push_back("checking");
    // Cancel runs before the hiding closure has been returned, so the updater has to cope with a
    // cancellation that arrives before it holds the means to close the window.
    if (cancelCheck) cancel();
    return [this] { progress.push_back("check hidden"); };
  }
  // Returns the closures that report progress and hide the window. Both capture this driver, so it
  // must outlive the download. A length that is not known is written as "?", as in "4 of ?".
  DownloadWindow showDownloading(const UpdateFeedItem& item, std::function<void()> cancel) override {
    progress.push_back("downloading " + item.version);
    if (cancelDownload) cancel();
    return {[this](uint64_t received, std::optional<uint64_t> length) {
              progress.push_back(std::to_string(received) + " of " + (length ? std::to_string(*length) : "?"));
            },
            [this] { progress.push_back("download hidden"); }};
  }
};

struct FakeInstaller : UpdateInstaller {
  std::vector<std::string> installed;  // the archives' contents
  std::vector<std::filesystem::perms> modes;
  // Reads the archive's mode and contents during the call, because the updater removes the file
  // once it is installed and a test could not look at it afterwards.
  std::expected<void, std::string> install(const std::filesystem::path& archive) override {
    // The mask keeps the read, write and execute bits and drops set-user-ID, set-group-ID and
    // sticky, so the comparison concerns ordinary access alone.
    modes.push_back(std::filesystem::status(archive).permissions() & std::filesystem::perms::all);
    std::ifstream in(archive);
    std::stringstream text;
    text << in.rdbuf();
    installed.push_back(text.str());
    return {};
  }
};

// Serves as both delegates and writes to a single list, so the order between the two interfaces'
// callbacks can be asserted. The two flags are read when the updater asks, so a test may change
// them between checks.
struct Recorder : UpdaterDelegate, UserDriverDelegate {
  std::vector<std::string> events;
  bool gentle = false;
  bool showNow = true;
  void willDownloadUpdate(UpdateRequest& request) override {
    events.push_back("download");
    // The request is passed by reference, so this edit reaches the transport. It is made for
    // downloads alone; the feed request keeps the header.
    request.headers.erase("X-Orvane-Client-ID");
  }
  void willRelaunchApplication() override { events.push_back("relaunch"); }
  void didAbort(const UpdaterError& error) override {
    events.push_back("abort " + std::to_string(error.code));
  }
  void didFinishUpdateCycle(const std::optional<UpdaterError>& error) override {
    // A cycle that ends without an error is recorded as a bare "finish", otherwise the code
    // follows, as in "finish 1001".
    events.push_back(error ? "finish " + std::to_string(error->code) : "finish");
  }
  bool supportsGentleScheduledUpdateReminders() override { return gentle; }
  bool shouldHandleShowingScheduledUpdate(bool) override { return showNow; }
  void willHandleShowingUpdate(bool handle, const UpdateFeedItem&) override {
    events.push_back(handle ? "will show" : "will not show");
  }
  void didReceiveUserAttention() override { events.push_back("attention"); }
  void willFinishUpdateSession() override { events.push_back("end session"); }
};

constexpr const char* kFeed = "https://updates.example/feed.xml";
constexpr const char* kArchive = "https://updates.example/Orvane-2.0.tar.xz";

// The updater gets a plain pointer to the recorder. Members are destroyed in reverse order of
// declaration, so the updater declared below it is released first. GoogleTest builds a new fixture
// for each test, and nothing recorded carries over.
struct UpdaterTest : ::testing::Test {
  SigningKey key;
  std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
  std::shared_ptr<FakeDriver> driver = std::make_shared<FakeDriver>();
  std::shared_ptr<FakeInstaller> installer = std::make_shared<FakeInstaller>();
  Recorder recorder;
  // The process id and the test's name make the folder unique, so tests running in parallel
  // processes do not remove each other's archives.
  std::filesystem::path downloads = std::filesystem::temp_directory_path() /
                                    ("orvane-updater-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::shared_ptr<Updater> updater;

  // Runs whether or not the test passed. A folder that was never created is no error for
  // remove_all.
  ~UpdaterTest() override { std::filesystem::remove_all(downloads); }

  // Publishes a feed with one release and the archive it points to, replacing what was served
  // before. The length in the feed is taken from the archive given here, so a wrong signature can
  // be tested without also causing a length mismatch. The default version is newer than the 1.5
  // that make uses.
  void serve(const std::string& archive, const std::string& signature, std::string version = "2.0") {
    transport->answers[kFeed] =
        UpdateResponse{200, R"(<rss xmlns:updater="x"><channel><item><updater:version>)" + version +
                                R"(</updater:version><enclosure url=")" + kArchive + R"(" length=")" +
                                std::to_string(archive.size()) + R"(" updater:edSignature=")" + signature +
                                R"("/></item></channel></rss>)"};
    transport->answers[kArchive] = UpdateResponse{200, archive};
  }

  // Replaces the fixture's updater with a started one, which a test uses to imitate a later
  // launch: the fakes and their records stay, while the updater's own memory starts from the
  // configuration. Changes to the configuration must come through adjust, which runs before the
  // updater is built.
  void make(bool automatic = false, const std::function<void(UpdaterConfiguration&)>& adjust = {}) {
    UpdaterConfiguration configuration{
        kFeed, key.publicKey(), "1.5", automatic, std::chrono::seconds(3600), downloads};
    if (adjust) adjust(configuration);
    updater = Updater::make(configuration, transport, driver, installer, UpdaterExecutor::inlined());
    updater->setDelegate(&recorder);
    updater->setUserDriverDelegate(&recorder);
    // Two headers are set although the recorder erases just one, so a test can tell a delegate's
    // edit from the updater dropping them all.
    updater->setHTTPHeaders({{"X-Orvane-Client-ID", "ID"}, {"X-Orvane-Version", "1.5"}});
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(updater->start());
  }

  // A started updater of version 1 checking every two hours on `clock`,
  // whose timers the test runs from `timers`.
  std::chrono::system_clock::time_point clock = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
  // Each entry is the delay asked for and the work to run. Nothing fires by itself: a test first
  // moves the clock and then calls the work, as a real timer would.
  std::vector<std::pair<std::chrono::seconds, std::function<void()>>> timers;
  // Unlike make, this sets no delegates or headers, so the recorder stays empty and the tests look
  // at the driver, the transport and the timers. The closures refer to the fixture, which must
  // outlive the updater.
  std::shared_ptr<Updater> timed() {
    UpdaterExecutor executor = UpdaterExecutor::inlined();
    executor.after = [&](std::chrono::seconds delay, std::function<void()> work) {
      timers.emplace_back(delay, std::move(work));
    };
    UpdaterConfiguration configuration{kFeed, key.publicKey(), "1", true, std::chrono::seconds(7200), downloads};
    // Reads the fixture's clock at every call, so changing it in the test moves the updater's time
    // at once.
    configuration.now = [&] { return clock; };
    auto u = Updater::make(configuration, transport, driver, installer, executor);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(u->start());
    return u;
  }
};

TEST_F(UpdaterTest, StartNeedsAFeedAndAKey) {
  struct {
    std::string feed;
    // The third case has a key that is present but too short: four base64 characters cannot hold
    // the 32 bytes of an Ed25519 public key.
    std::string key;
  } cases[] = {{"", "k"}, {"ftp://x/feed", ""}, {kFeed, "AAAA"}, {kFeed, ""}};
  for (const auto& c : cases) {
    auto u = Updater::make({c.feed, c.key.empty() ? "" : c.key}, transport, driver, installer,
                           UpdaterExecutor::inlined());
    auto started = u->start();
    ASSERT_FALSE(started) << c.feed;
    EXPECT_EQ(started.error().code, static_cast<int64_t>(UpdaterErrorCode::notStarted));
    EXPECT_FALSE(u->canCheckForUpdates());
  }
}

TEST_F(UpdaterTest, NoNewerVersion) {
  // The feed offers exactly the running version, 1.5, so this covers the boundary: an equal
  // version is not newer. The archive is validly signed, so nothing but the version can stop it.
  serve("bytes", key.sign("bytes"), "1.5");
  make();
  updater->checkForUpdates();
  // The absence of an update reaches the delegate as an error code, first as an abort and then as
  // the end of the cycle, while the user sees a plain "not found" and no error.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"abort 1001", "finish 1001"}));
  EXPECT_EQ(driver->log, std::vector<std::string>{"not found"});
  EXPECT_TRUE(updater->canCheckForUpdates());
}

TEST_F(UpdaterTest, AVerifiedUpdateIsInstalledAndItsDownloadLosesTheRemovedHeader) {
  serve("the new build", key.sign("the new build"));
  make();
  int canCheckChanges = 0;
  updater->setCanCheckObserver([&] { ++canCheckChanges; });
  updater->checkForUpdates();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"2.0 asked"});
  EXPECT_EQ(installer->installed, std::vector<std::string>{"the new build"});
  // For a check the user asked for, the offer gets their attention before anything is downloaded,
  // and the relaunch is announced before the session and the cycle end.
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"attention", "download", "relaunch", "end session", "finish"}));
  // The first request is for the feed and the second for the archive. The size is asserted fatally
  // because the lines below index into the list.
  ASSERT_EQ(transport->requests.size(), 2u);
  EXPECT_EQ(transport->requests[0].headers.count("X-Orvane-Client-ID"), 1u) << "the feed request has both";
  EXPECT_EQ(transport->requests[1].headers.count("X-Orvane-Client-ID"), 0u);
  EXPECT_EQ(canCheckChanges, 2) << "false while checking, true again after";
  // Mode 0600: while it waits to be installed, the archive can be read and written by its owner
  // alone.
  EXPECT_EQ(installer->modes,
            std::vector{std::filesystem::perms::owner_read | std::filesystem::perms::owner_write});
  EXPECT_FALSE(std::filesystem::exists(downloads / "update-2.0")) << "the installed archive is removed";
}

// The user's check and download show while they run; canceled, neither
// goes on, no error is told and the cycle ends as canceled.
TEST_F(UpdaterTest, TheUsersCheckAndDownloadShowWhileTheyRunAndCanBeCanceled) {
  serve("the new build", key.sign("the new build"));
  make();
  updater->checkForUpdates();
  EXPECT_EQ(driver->progress,
            (std::vector<std::string>{"checking", "check hidden", "downloading 2.0", "download hidden"}));
  ASSERT_EQ(transport->requests.size(), 2u);
  EXPECT_TRUE(transport->requests[0].canceled && transport->requests[1].canceled)
      << "the transfers can be stopped";

  // One updater serves all the rounds, so the second also shows that a canceled cycle leaves
  // nothing behind that blocks the next one.
  for (const bool atCheck : {false, true}) {
    SCOPED_TRACE(atCheck ? "the check canceled" : "the download canceled");
    driver->progress.clear();
    driver->log.clear();
    driver->shown.clear();
    installer->installed.clear();
    recorder.events.clear();
    driver->cancelCheck = atCheck;
    driver->cancelDownload = !atCheck;
    updater->checkForUpdates();
    EXPECT_TRUE(installer->installed.empty());
    EXPECT_TRUE(driver->log.empty()) << "an error was told";
    // The offer comes between the two windows. Canceling the check ends the cycle before it, so
    // nothing is shown; canceling the download comes after the user has accepted, so one offer is.
    EXPECT_EQ(driver->shown.size(), atCheck ? 0u : 1u);
    // A canceled window is still hidden: two entries for the check alone, four when the download's
    // pair follows.
    EXPECT_EQ(driver->progress.size(), atCheck ? 2u : 4u);
    EXPECT_EQ(recorder.events.back(), "finish 4007");
    EXPECT_TRUE(updater->canCheckForUpdates());
  }
  driver->progress.clear();
  driver->choice = UpdateChoice::later;
  // The driver is still set to cancel a check from the last round. That has no effect here,
  // because a background check opens no checking window that could be canceled.
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(driver->shown.size(), 1u);
  EXPECT_TRUE(driver->progress.empty()) << "a check the user did not ask for showed itself";
}

// The download's window hears how much of the archive has come, against
// the feed's length whatever the server declares; the first report and
// the whole body always reach it, those close behind another and those
// that tell nothing new do not. The check tells no progress.
TEST_F(UpdaterTest, TheDownloadsWindowHearsHowMuchHasCome) {
  serve("the new build", key.sign("the new build"));
  // The archive has 13 bytes. The first 0 is reported and the second tells nothing new; 4 and 9
  // follow too closely in this burst; 13 is the whole body and passes, and its repeat is dropped.
  // The declared 999 does not appear in what the window hears.
  transport->told = {{0, std::nullopt}, {0, std::nullopt}, {4, 999}, {9, 999}, {13, 999}, {13, 999}};
  make();
  updater->checkForUpdates();
  EXPECT_EQ(driver->progress, (std::vector<std::string>{"checking", "check hidden", "downloading 2.0", "0 of 13",
                                                        "13 of 13", "download hidden"}));
  ASSERT_EQ(transport->requests.size(), 2u);
  EXPECT_FALSE(transport->requests[0].progress) << "the check's request tells progress";
  EXPECT_EQ(installer->installed.size(), 1u);
}

TEST_F(UpdaterTest, ArchivesElsewhereGetNoIdentifyingHeaders) {
  const std::string archive = "the new build";
  serve(archive, key.sign(archive));
  const std::string elsewhere = "https://mirror.example/Orvane-2.0.tar.xz";
  std::string body = transport->answers[kFeed]->body;
  // Only the archive's address changes. Length and signature stay valid, so the update still
  // installs and the missing headers are the one difference under test.
  body.replace(body.find(kArchive), std::string(kArchive).size(), elsewhere);
  transport->answers[kFeed] = UpdateResponse{200, body};
  transport->answers[elsewhere] = UpdateResponse{200, archive};
  make();
  // Without the delegate nobody else edits the request, so the empty header list below is the
  // updater's own doing for an archive on a host other than the feed's.
  updater->setDelegate(nullptr);
  updater->checkForUpdates();
  ASSERT_EQ(transport->requests.size(), 2u);
  EXPECT_EQ(transport->requests[1].url, elsewhere);
  EXPECT_TRUE(transport->requests[1].headers.empty());
  EXPECT_EQ(installer->installed.size(), 1u);
}

TEST_F(UpdaterTest, UncheckedDownloadsAreNeverKeptOrInstalled) {
  // A second valid key pair. Its signature is well-formed and fits the bytes, so it can be refused
  // only for not matching the configured public key.
  SigningKey stranger;
  struct {
    const char* name;
    std::string archive;
    std::string signature;
  } cases[] = {
      {"signed by another key", "build", stranger.sign("build")},
      {"unsigned", "build", ""},
      {"tampered", "build!", key.sign("build")},
  };
  for (const auto& c : cases) {
    // The recorder outlives the updater that each round replaces, so its events are cleared by
    // hand.
    recorder.events.clear();
    serve(c.archive, c.signature);
    if (std::string(c.name) == "tampered") {
      // The feed names the tampered length, so only the signature can catch it.
      transport->answers[kArchive] = UpdateResponse{200, c.archive};
    }
    make();
    updater->checkForUpdates();
    EXPECT_TRUE(installer->installed.empty()) << c.name;
    EXPECT_FALSE(updater->verifiedArchive()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(downloads / "update-2.0")) << c.name;
    EXPECT_EQ(recorder.events.back(),
              "finish " + std::to_string(static_cast<int64_t>(UpdaterErrorCode::signatureInvalid)))
        << c.name;
  }
  // A length that differs from the feed's is refused before the signature.
  recorder.events.clear();
  serve("build", key.sign("build"));
  // The feed says 5 bytes and the server sends 14.
  transport->answers[kArchive] = UpdateResponse{200, "build and more"};
  make();
  updater->checkForUpdates();
  EXPECT_TRUE(installer->installed.empty());
  EXPECT_EQ(recorder.events.back(), "finish 3001");
}

TEST_F(UpdaterTest, FeedFailures) {
  // Nothing is served yet, so the first check finds no route. The same updater then makes the
  // other checks, which shows that a failure does not stop later ones.
  make();
  updater->checkForUpdates();  // no route
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"abort 2001", "finish 2001"}));
  // The body is well-formed XML, so the status alone makes this fail, with the same code as an
  // unreachable server. The cut-off XML that follows arrives with status 200 and gets the code for
  // an unreadable feed.
  transport->answers[kFeed] = UpdateResponse{404, "<rss/>"};
  updater->checkForUpdates();
  transport->answers[kFeed] = UpdateResponse{200, "<rss"};
  updater->checkForUpdates();
  EXPECT_EQ(recorder.events.back(), "finish 2002");
  // A page that is well-formed but no feed is no "up to date".
  transport->answers[kFeed] = UpdateResponse{200, "<html><body>Down for maintenance</body></html>"};
  updater->checkForUpdates();
  EXPECT_EQ(recorder.events.back(), "finish 2002");
  EXPECT_EQ(driver->log, (std::vector<std::string>{"error 2001", "error 2001", "error 2002", "error 2002"}));
}

TEST_F(UpdaterTest, AScheduledUpdateHeldBackByTheDelegate) {
  serve("build", key.sign("build"));
  make();
  recorder.gentle = true;
  recorder.showNow = false;
  updater->checkForUpdatesInBackground();
  EXPECT_TRUE(driver->shown.empty());
  // Holding a release back is not an error: the cycle finishes plainly, with no attention and no
  // session to end.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"will not show", "finish"}));
  recorder.showNow = true;
  recorder.events.clear();
  // The held release was neither skipped nor put off, so the next scheduled check offers it as
  // soon as the delegate agrees.
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"2.0 scheduled"});
}

TEST_F(UpdaterTest, SkippingAVersionSilencesScheduledChecksOnly) {
  serve("build", key.sign("build"));
  std::vector<std::string> kept;
  // The updater stores nothing itself across launches; it hands the skipped version to this
  // callback, and a later launch passes it back as skippedVersion.
  make(false, [&](UpdaterConfiguration& c) { c.rememberSkipped = [&](const std::string& v) { kept.push_back(v); }; });
  driver->choice = UpdateChoice::skip;
  updater->checkForUpdates();
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"2.0 asked"});
  updater->checkForUpdates();
  EXPECT_EQ(driver->shown.size(), 2u);
  EXPECT_TRUE(installer->installed.empty());
  // Skipping again after the user's second check reports the version again, so whoever stores it
  // must accept a repeat.
  EXPECT_EQ(kept, (std::vector<std::string>{"2.0", "2.0"}));

  // A later launch's updater, given the kept version, stays silent for it
  // only: a newer one is offered.
  driver->shown.clear();
  make(false, [](UpdaterConfiguration& c) { c.skippedVersion = "2.0"; });
  updater->checkForUpdatesInBackground();
  EXPECT_TRUE(driver->shown.empty());
  serve("build", key.sign("build"), "2.1");
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"2.1 scheduled"});
}

// Remind Me Later puts a version off for one check interval: checks the
// user did not ask for pass it over until then, a newer version is offered
// at once, and the kept reminder holds for a later launch's updater.
TEST_F(UpdaterTest, RemindMeLaterPutsAVersionOffForAnInterval) {
  using namespace std::chrono;
  serve("build", key.sign("build"));
  std::vector<UpdaterConfiguration::Reminder> kept;
  auto adjust = [&](UpdaterConfiguration& c) {
    c.now = [&] { return clock; };
    c.rememberLater = [&](const UpdaterConfiguration::Reminder& r) { kept.push_back(r); };
  };
  make(false, adjust);
  driver->choice = UpdateChoice::later;
  updater->checkForUpdatesInBackground();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].version, "2.0");
  // The interval that make configures is 3600 seconds, hence one hour from the moment of the
  // choice.
  EXPECT_EQ(kept[0].until, clock + hours(1));
  clock += minutes(59);
  updater->checkForUpdatesInBackground();
  // At 0:59 the scheduled check passes 2.0 over, but the user's own check offers it. Choosing
  // Later again moves the reminder from 1:00 to 1:59.
  updater->checkForUpdates();
  EXPECT_EQ(driver->shown, (std::vector<std::string>{"2.0 scheduled", "2.0 asked"}));

  const auto reminder = kept.back();
  driver->shown.clear();
  make(false, [&](UpdaterConfiguration& c) {
    adjust(c);
    c.remindLater = reminder;
  });
  updater->checkForUpdatesInBackground();
  EXPECT_TRUE(driver->shown.empty()) << "put off again by the second Later";
  // Exactly the end of the delay. The version is due at that instant and not only after it.
  clock = reminder.until;
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"2.0 scheduled"});

  driver->shown.clear();
  // The offer at 1:59 was put off once more, until 2:59, so at 2:00 version 2.0 stays silent and
  // only 2.1 is shown.
  clock += minutes(1);
  updater->checkForUpdatesInBackground();
  serve("build", key.sign("build"), "2.1");
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"2.1 scheduled"});

  driver->shown.clear();
  // Version 2.1 was put off at 2:00 until 3:00. With the clock back at 0:00 that is three hours
  // away, more than one interval could have set, so the reminder does not hold.
  clock -= hours(2);
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"2.1 scheduled"}) << "a clock set back";
}

// A release that names a channel is offered only where that channel was
// chosen; one without a channel is offered on every channel.
TEST_F(UpdaterTest, AReleaseOfAnotherChannelIsPassedOver) {
  const std::string archive = "build";
  // Builds one feed item. The length of 5 is written out and must match the archive's text above.
  const auto item = [&](const std::string& version, const std::string& channel) {
    return "<item><updater:version>" + version + "</updater:version>" + channel +
           R"(<enclosure url=")" + kArchive + R"(" length="5" updater:edSignature=")" + key.sign(archive) +
           R"("/></item>)";
  };
  const std::string tip = "<updater:channel>tip</updater:channel>";
  struct {
    std::string items;
    std::set<std::string> channels;
    std::vector<std::string> shown;
  } cases[] = {
      {item("2.0", "") + item("3.0", tip), {}, {"2.0 scheduled", "2.0 asked"}},
      {item("2.0", "") + item("3.0", tip), {"tip"}, {"3.0 scheduled", "3.0 asked"}},
      {item("3.0", tip), {}, {}},
      {item("3.0", "<updater:channel>beta</updater:channel>"), {"tip"}, {}},
  };
  for (const auto& c : cases) {
    transport->answers[kFeed] =
        UpdateResponse{200, R"(<rss xmlns:updater="x"><channel>)" + c.items + "</channel></rss>"};
    driver->shown.clear();
    // Later keeps the rounds free of downloads, so the archive needs no answer. It silences
    // scheduled checks only, and the check by the user that follows still shows the release.
    driver->choice = UpdateChoice::later;
    make(false, [&](UpdaterConfiguration& configuration) { configuration.channels = c.channels; });
    updater->checkForUpdatesInBackground();
    updater->checkForUpdates();
    EXPECT_EQ(driver->shown, c.shown) << c.items;
  }
}

// Downloading ahead: a release found by a scheduled check is fetched and
// verified before it is offered, and installing it fetches nothing more; one
// put off loses its archive, and one that fails its check is never offered
// and is told in the log alone. The user's own check asks first.
TEST_F(UpdaterTest, ADownloadAheadIsVerifiedBeforeTheOffer) {
  std::vector<std::string> logged;
  const auto ahead = [&](UpdaterConfiguration& c) {
    c.downloadsAhead = true;
    c.log = [&](const std::string& line) { logged.push_back(line); };
  };
  serve("the new build", key.sign("the new build"));
  make(false, ahead);
  driver->choice = UpdateChoice::later;
  updater->checkForUpdatesInBackground();
  // Here the download comes before the attention, the reverse of a check the user asked for, since
  // the archive is verified before the offer is made.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"download", "attention", "end session", "finish"}));
  EXPECT_FALSE(std::filesystem::exists(downloads / "update-2.0")) << "the archive of a release put off stays";
  EXPECT_FALSE(updater->verifiedArchive());

  recorder.events.clear();
  transport->requests.clear();
  // A new updater is needed because the one before has put 2.0 off and would pass it over in the
  // scheduled check below.
  make(false, ahead);
  driver->choice = UpdateChoice::install;
  updater->checkForUpdates();
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"attention", "download", "relaunch", "end session", "finish"}));
  recorder.events.clear();
  transport->requests.clear();
  // The fake installer changes nothing, so the updater still runs as 1.5 and finds 2.0 again.
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"download", "attention", "relaunch", "end session", "finish"}));
  EXPECT_EQ(transport->requests.size(), 2u) << "installing fetched the archive again";
  EXPECT_EQ(installer->installed, (std::vector<std::string>{"the new build", "the new build"}));
  EXPECT_FALSE(std::filesystem::exists(downloads / "update-2.0"));

  SigningKey stranger;
  serve("the new build", stranger.sign("the new build"));
  driver->shown.clear();
  driver->log.clear();
  installer->installed.clear();
  updater->checkForUpdatesInBackground();
  EXPECT_TRUE(driver->shown.empty()) << "an archive that failed its check was offered";
  EXPECT_TRUE(driver->log.empty()) << "a check the user did not ask for showed an error";
  // The log has collected lines since the start of the test, so this also shows that the
  // successful rounds above logged nothing.
  EXPECT_EQ(logged, std::vector<std::string>{"The update\u2019s signature is not valid."});
  EXPECT_TRUE(installer->installed.empty());
  EXPECT_FALSE(std::filesystem::exists(downloads / "update-2.0"));
  EXPECT_TRUE(updater->canCheckForUpdates());
}

// A release held back while the user is busy keeps its verified archive
// for the check that later shows it, which installs it with no second
// download; a kept archive changed on disk meanwhile is refused, and one
// left by an earlier run is removed at start.
TEST_F(UpdaterTest, AnArchiveKeptForAHeldReleaseIsCheckedAgainBeforeInstalling) {
  serve("the new build", key.sign("the new build"));
  // The folder and an old archive are made before the updater exists, as an earlier run would have
  // left them.
  std::filesystem::create_directories(downloads);
  std::ofstream(downloads / "update-1.9") << "stale";
  make(false, [](UpdaterConfiguration& c) { c.downloadsAhead = true; });
  EXPECT_FALSE(std::filesystem::exists(downloads / "update-1.9"));
  recorder.gentle = true;
  recorder.showNow = false;
  updater->checkForUpdatesInBackground();
  EXPECT_TRUE(driver->shown.empty());
  ASSERT_TRUE(std::filesystem::exists(downloads / "update-2.0"));
  transport->requests.clear();
  // The delegate still refuses to show scheduled updates, but that does not hold back a check the
  // user asked for. The single request it makes is the feed's.
  updater->checkForUpdates();
  EXPECT_EQ(transport->requests.size(), 1u) << "the kept archive was fetched again";
  EXPECT_EQ(installer->installed, std::vector<std::string>{"the new build"});
  EXPECT_FALSE(std::filesystem::exists(downloads / "update-2.0"));

  installer->installed.clear();
  updater->checkForUpdatesInBackground();
  ASSERT_TRUE(std::filesystem::exists(downloads / "update-2.0"));
  // The replacement is 13 bytes long like the original, so a comparison of lengths would not
  // notice it and the signature has to be verified again.
  std::ofstream(downloads / "update-2.0") << "the bad build";
  recorder.events.clear();
  updater->checkForUpdates();
  EXPECT_TRUE(installer->installed.empty());
  EXPECT_EQ(recorder.events.back(),
            "finish " + std::to_string(static_cast<int64_t>(UpdaterErrorCode::signatureInvalid)));
  EXPECT_FALSE(std::filesystem::exists(downloads / "update-2.0"));

  // A version from the feed names the archive only within the folder.
  serve("the new build", key.sign("the new build"), "3/../../../escaped");
  // The release has to be shown this time, because the offer itself proves that an archive was
  // kept under such a version.
  recorder.showNow = true;
  driver->choice = UpdateChoice::later;
  updater->checkForUpdatesInBackground();
  EXPECT_EQ(driver->shown.back(), "3/../../../escaped scheduled") << "its archive could not be kept";
  // Joined unchanged to "update-", the version would climb from the folder through "update-3/.."
  // and two more steps up, and land on exactly this path.
  EXPECT_FALSE(std::filesystem::exists(downloads.parent_path().parent_path() / "escaped"));
}

// Automatic checks turned off while the updater runs leave its timer
// without effect; turned on again, they are due an interval after the last
// check. The channels changed take effect at the next check.
TEST_F(UpdaterTest, PreferencesChangedWhileItRuns) {
  using namespace std::chrono;
  transport->answers[kFeed] = UpdateResponse{
      200, R"(<rss xmlns:updater="x"><channel><item><updater:version>3.0</updater:version>)"
           R"(<updater:channel>tip</updater:channel></item></channel></rss>)"};
  driver->choice = UpdateChoice::later;
  auto u = timed();
  ASSERT_EQ(timers.size(), 1u);
  u->setPreferences(false, false, {});
  // No timer is added, and the one already handed out cannot be taken back. It has to notice by
  // itself, when it runs, that automatic checks are off.
  EXPECT_EQ(timers.size(), 1u);
  clock += hours(2);
  timers[0].second();
  EXPECT_TRUE(transport->requests.empty()) << "checked with automatic checks off";
  EXPECT_EQ(timers.size(), 1u);

  u->checkForUpdates();
  EXPECT_EQ(driver->log, std::vector<std::string>{"not found"}) << "a tip release offered off the tip channel";
  clock += hours(1);
  u->setPreferences(true, false, {"tip"});
  ASSERT_EQ(timers.size(), 2u);
  // The last check was the user's, at two hours. With an interval of two hours the next is due at
  // four, and it is now three, which leaves 3600 seconds.
  EXPECT_EQ(timers[1].first, seconds(3600));
  clock += hours(1);
  timers[1].second();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"3.0 scheduled"});
}

TEST_F(UpdaterTest, Scheduling) {
  using namespace std::chrono;
  const auto now = system_clock::time_point{} + hours(1000);
  EXPECT_EQ(Updater::nextCheck(std::nullopt, now, hours(24)), now);
  // Last check two hours ago plus 24 leaves 22. After 30 hours the check is overdue and due now,
  // not at a time in the past.
  EXPECT_EQ(Updater::nextCheck(now - hours(2), now, hours(24)), now + hours(22));
  EXPECT_EQ(Updater::nextCheck(now - hours(30), now, hours(24)), now);
  EXPECT_EQ(Updater::nextCheck(now + hours(5), now, hours(24)), now) << "a clock set back";

  // The timer counts from the last check: one the user asks for an hour in
  // puts the scheduled one off to an interval after it.
  serve("build", key.sign("build"));
  driver->choice = UpdateChoice::later;
  clock = now;
  auto u = timed();
  ASSERT_EQ(timers.size(), 1u);
  // Starting makes no check by itself; the first timer waits a full interval.
  EXPECT_EQ(timers[0].first, seconds(7200));
  clock += hours(1);
  u->checkForUpdates();
  clock += hours(1);
  // Two hours after the start, but one hour after the user's check. The timer does nothing except
  // arm another for the remaining 3600 seconds.
  timers[0].second();
  EXPECT_EQ(driver->shown, std::vector<std::string>{"2.0 asked"}) << "checked an hour after the last";
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(timers[1].first, seconds(3600));
  clock += hours(1);
  // Three hours in, the interval since the user's check is over, and so is the delay from choosing
  // Later then, so 2.0 is offered again. The next timer is counted from this check and is a full
  // interval long.
  timers[1].second();
  EXPECT_EQ(driver->shown, (std::vector<std::string>{"2.0 asked", "2.0 scheduled"}));
  ASSERT_EQ(timers.size(), 3u);
  EXPECT_EQ(timers[2].first, seconds(7200));
}

}  // namespace
}  // namespace orvane::platform
