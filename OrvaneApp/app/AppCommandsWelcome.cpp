// The commands of the welcome, changelog and update subsystem: the welcome
// window at launch and from the Help menu, the changelog window, the
// bundle's Info dictionary, the feedback mail, and the update service over
// the install tree this executable runs from.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/DesktopApplication.h"
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"
#include "OrvaneApp/settings/model/FeedbackEmail.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/welcome/ChangelogController.h"
#include "OrvaneApp/welcome/SoftwareUpdateService.h"
#include "OrvaneApp/welcome/UpdateAlertDriver.h"
#include "OrvaneApp/welcome/WelcomeController.h"
#include "OrvaneApp/welcome/WelcomeView.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/HelpManager.h"
#include "platform/appkit/Workspace.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/updater/ArchiveInstaller.h"
#include "platform/updater/Relaunch.h"

namespace orvane {

namespace {

using platform::DispatchQueue;

// Where the version the user chose to skip is kept between launches.
constexpr std::string_view kSkippedVersionKey = "SUSkippedVersion";
// And the version put off with Remind Me Later, with when it is due again.
constexpr std::string_view kRemindLaterVersionKey = "SURemindLaterVersion";
// Stored as a date beside the version; one key without the other is not a reminder.
constexpr std::string_view kRemindLaterUntilKey = "SURemindLaterUntil";

std::optional<platform::UpdaterConfiguration::Reminder> keptReminder(const platform::UserDefaults& defaults) {
  auto version = defaults.string(kRemindLaterVersionKey);
  const auto until = defaults.date(kRemindLaterUntilKey);
  // Both keys are needed. They are written one after the other, so half a pair is read as no
  // reminder.
  if (!version || !until) return std::nullopt;
  // The stored date is a floating-point count of seconds, which does not convert implicitly to the
  // clock's whole ticks. A stored 1.5 becomes the time point one and a half seconds after the
  // epoch, and any fraction finer than a tick is cut off.
  const auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(until->secondsSince1970));
  return platform::UpdaterConfiguration::Reminder{std::move(*version), std::chrono::system_clock::time_point(since)};
}

// The update choices in the form the updater takes them, worked out at the start and again
// whenever the engine settings are applied.
struct UpdateSettings {
  bool automatic = true;
  // Stays false unless the configuration asks for downloads; the user's stored choice covers
  // automatic checks alone.
  bool downloadsAhead = false;
  // An empty set adds no channel beyond what the updater takes by itself.
  std::set<std::string> channels;
};

// `auto-update` decides over the user's own choice of automatic checks,
// which stands only while the setting is unset; `auto-update-channel` tip
// takes the releases of the tip channel too.
UpdateSettings updateSettings(plinket_config_t config, const platform::UserDefaults& defaults) {
  UpdateSettings settings;
  const char* mode = nullptr;
  const std::string_view modeKey = "auto-update";
  // The setting counts as present only with a configuration, a successful lookup and a non-null
  // string. Failing one of these, the user's stored choice decides.
  if (config != nullptr && plinket_config_get(config, &mode, modeKey.data(), modeKey.size()) && mode != nullptr) {
    // "off" gives no checks and no downloads, "download" gives both, and another value such as
    // "check" gives checks without downloads.
    settings.automatic = std::string_view(mode) != "off";
    settings.downloadsAhead = std::string_view(mode) == "download";
  } else {
    // Presence is tested first so that a choice that was never stored counts as yes; a stored
    // false still turns the checks off.
    settings.automatic = !defaults.object("SUEnableAutomaticChecks") || defaults.boolean("SUEnableAutomaticChecks");
  }
  const char* channel = nullptr;
  const std::string_view channelKey = "auto-update-channel";
  // A missing configuration or an unset channel is treated like "tip". Only a set value that
  // differs, such as "stable", leaves the channel set empty.
  if (config == nullptr || !plinket_config_get(config, &channel, channelKey.data(), channelKey.size()) ||
      channel == nullptr || std::string_view(channel) == "tip") {
    settings.channels.insert("tip");
  }
  return settings;
}

// The welcome window with its controls in the desktop's appearance.
class DesktopWelcome final : public PresentedWindow {
 public:
  explicit DesktopWelcome(std::shared_ptr<WelcomeController> controller) : controller_(std::move(controller)) {
    std::weak_ptr<WelcomeController> weak = controller_;
    // The closure holds the controller weakly, so the appearance observer does not keep the
    // welcome window's controller alive.
    auto follow = [weak] {
      if (auto controller = weak.lock()) {
        controller->view().setDarkAppearance(platform::DesktopAppearance::isDark());
        controller->view().setReduceMotion(AmbientMotion::reduceMotion());
      }
    };
    // Run once directly so the view starts in the current appearance; the observer then uses the
    // same closure for later changes.
    follow();
    appearance_ = platform::DesktopAppearance::observe(follow);
  }
  void present() override { controller_->present(); }

 private:
  std::shared_ptr<WelcomeController> controller_;
  // The token returned by observe, held for as long as this object lives. It is declared after the
  // controller, so it is released first.
  std::shared_ptr<void> appearance_;
};

// Gives nothing both when the key is missing and when its value is not a string, and leaves the
// fallback to the caller.
std::optional<std::string> versionOf(const platform::DefaultsDictionary& info) {
  auto it = info.find("CFBundleShortVersionString");
  if (it == info.end()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&it->second.value)) return *text;
  return std::nullopt;
}

std::filesystem::path cacheHome() {
  // A relative or empty value is ignored. XDG_CACHE_HOME=/data/cache is used as it stands, while
  // "cache" falls through to $HOME/.cache, or to /.cache when HOME is unset.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / ".cache";
}

}  // namespace

bool AppCommands::shouldShowWelcome() {
  auto delegate = delegate_.lock();
  // Without window defaults there is no record to consult, so the welcome is not shown.
  if (!delegate || !delegate->environment().windowDefaults) return false;
  return WelcomeController::shouldShowOnLaunch(*delegate->environment().windowDefaults);
}

std::shared_ptr<PresentedWindow> AppCommands::makeWelcome(std::function<void()> onClose) {
  auto delegate = delegate_.lock();
  // Callers have to handle null, which is the answer when the delegate or its window defaults are
  // missing.
  if (!delegate || !delegate->environment().windowDefaults) return nullptr;
  // The slides name each command by the chord the menu gives it now.
  welcome::ChordText chords = [weak = delegate_](std::string_view selector) {
    auto delegate = weak.lock();
    // The chord is looked up in the main menu each time it is asked for. Once the delegate is
    // gone, the selector's own name stands in for it.
    return delegate ? shortcutMenuChordText(delegate->mainMenu(), selector) : std::string(selector);
  };
  return std::make_shared<DesktopWelcome>(
      WelcomeController::make(delegate->environment().windowDefaults, std::move(chords), std::move(onClose)));
}

std::shared_ptr<PresentedWindow> AppCommands::makeChangelog(std::optional<std::string> feedURL,
                                                            std::function<void()> onClose) {
  ChangelogView::Actions actions;
  actions.openURL = [](const std::string& url) { return platform::Workspace::openURL(url); };
  actions.openDefault = actions.openURL;
  // Worked out once, when the changelog is made, from the bundle's version and the current system.
  actions.feedbackURL = feedbackURL();
  return ChangelogController::make(std::move(feedURL), std::move(onClose), ChangelogController::dispatchLoader(),
                                   std::move(actions));
}

std::optional<std::string> AppCommands::infoString(std::string_view key) const {
  const platform::DefaultsDictionary info = bundle_.infoDictionary();
  auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  // An entry that holds something other than a string is answered like a missing one.
  if (const auto* text = std::get_if<std::string>(&it->second.value)) return *text;
  return std::nullopt;
}

bool AppCommands::openHelpBook(std::string_view book) {
  platform::HelpManager& help = platform::HelpManager::shared();
  // The books are registered before the anchor is opened, and a failed registration returns false
  // without trying to open it.
  return help.registerBooks(bundle_).has_value() && help.openHelpAnchor("index", book);
}

bool AppCommands::feedAccepted(std::string_view url) const { return UpdateConfiguration::validFeed(url); }

std::string AppCommands::feedbackURL() const {
  // A bundle without a version string reports "0" in the feedback mail.
  return FeedbackEmail::url(infoString("CFBundleShortVersionString").value_or("0"), FeedbackEmail::currentSystem());
}

std::string AppCommands::feedbackAddress() const { return std::string(FeedbackEmail::address); }

// Starts the service at most once and reports whether it exists. Later calls return true without
// reading their configuration; changed settings reach the running updater through
// updateSettingsChanged.
bool AppCommands::startUpdateService(plinket_config_t config) {
  if (updateService_) return true;
  auto delegate = delegate_.lock();
  // A smoke test gets no update service, and neither does a delegate without defaults, because the
  // skipped and postponed versions are kept there.
  if (!delegate || delegate->environment().isSmokeTest || !delegate->environment().defaults) return false;
  const platform::Bundle& bundle = bundle_;
  // The install root is the executable's grandparent folder, so /opt/orvane/bin/orvane gives
  // /opt/orvane. An empty path has no tree to derive.
  if (bundle.executablePath().empty()) return false;
  // <root>/bin/orvane: the whole install tree is what an update replaces.
  const std::filesystem::path root = std::filesystem::path(bundle.executablePath()).parent_path().parent_path();

  SoftwareUpdateService::Environment environment;
  environment.info = bundle.infoDictionary();
  environment.defaults = delegate->environment().defaults;
  environment.version = versionOf(environment.info);
  // An update may come forward only while the application is active and no other alert is on show.
  environment.canPresent = [] { return DesktopApplication().isActive() && platform::Alert::shownCount() == 0; };
  environment.mainAsync = [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); };
  const std::string version = environment.version.value_or("0");
  // Read once here and copied into makeUpdater, so the closure does not hold on to the engine's
  // configuration handle.
  const UpdateSettings settings = updateSettings(config, *environment.defaults);
  // The updater's callbacks outlast this call, and the weak pointer keeps them from holding the
  // defaults alive.
  std::weak_ptr<platform::UserDefaults> defaults = environment.defaults;
  environment.makeUpdater = [this, root, version, settings, defaults](const UpdateConfiguration& configuration) {
    platform::UpdaterConfiguration updater;
    updater.feedURL = configuration.feedURL;
    updater.publicKey = configuration.publicKey;
    updater.currentVersion = version;
    updater.automaticallyChecks = settings.automatic;
    updater.downloadsAhead = settings.downloadsAhead;
    updater.channels = settings.channels;
    updater.downloads = cacheHome() / "orvane" / "Updates";
    updater.log = [](const std::string& message) { std::fprintf(stderr, "Orvane updater: %s\n", message.c_str()); };
    // Reads the same key that rememberSkipped writes, which is how a skipped version stays skipped
    // after a restart.
    if (auto kept = defaults.lock()) updater.skippedVersion = kept->string(kSkippedVersionKey);
    updater.rememberSkipped = [defaults](const std::string& skipped) {
      if (auto kept = defaults.lock()) kept->set(kSkippedVersionKey, platform::DefaultsValue{skipped});
    };
    if (auto kept = defaults.lock()) updater.remindLater = keptReminder(*kept);
    updater.rememberLater = [defaults](const platform::UpdaterConfiguration::Reminder& reminder) {
      auto kept = defaults.lock();
      if (!kept) return;
      // The reverse of keptReminder: the time point goes back to seconds since the epoch as a
      // double, the form in which the date is stored.
      const std::chrono::duration<double> since = reminder.until.time_since_epoch();
      kept->set(kRemindLaterVersionKey, platform::DefaultsValue{reminder.version});
      kept->set(kRemindLaterUntilKey, platform::DefaultsValue{platform::DefaultsDate{since.count()}});
    };
    // The relaunch is requested before termination is queued. Termination goes through the main
    // queue, so it runs there whichever thread the installer calls from.
    auto installer = std::make_shared<platform::ArchiveInstaller>(root, [](const std::filesystem::path& executable) {
      platform::requestRelaunch(executable);
      DispatchQueue::main().async([] { platform::Application::shared().terminate(); });
    });
    auto made = platform::Updater::make(std::move(updater), std::make_shared<platform::CurlTransport>(),
                                        std::make_shared<UpdateAlertDriver>(version), std::move(installer));
    // Kept weakly beside the service, so that later settings changes can reach the updater without
    // this object owning it.
    updater_ = made;
    return made;
  };
  updateService_ = SoftwareUpdateService::make(std::move(environment));
  // A null service is reported as false and leaves the member empty, so another call tries again
  // from the start.
  return updateService_ != nullptr;
}

// Works out the settings again and hands them to the live updater. It does nothing until
// makeUpdater has run, or once that updater has been freed.
void AppCommands::updateSettingsChanged(plinket_config_t runtime) {
  auto updater = updater_.lock();
  auto delegate = delegate_.lock();
  if (!updater || !delegate || !delegate->environment().defaults) return;
  UpdateSettings settings = updateSettings(runtime, *delegate->environment().defaults);
  updater->setPreferences(settings.automatic, settings.downloadsAhead, std::move(settings.channels));
}

// True means that a service was there to ask, not that an update was waiting or was shown.
bool AppCommands::presentDeferredUpdate() {
  if (!updateService_) return false;
  updateService_->presentDeferredUpdate();
  return true;
}

bool AppCommands::isRelaunchingForUpdate() const { return updateService_ && updateService_->isRelaunchingForUpdate(); }

void AppCommands::checkForUpdates() {
  if (updateService_) updateService_->checkForUpdates();
}

}  // namespace orvane
