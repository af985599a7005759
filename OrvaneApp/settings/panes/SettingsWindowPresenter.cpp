/*
 * Opens the settings window on demand, keeps its page and frame between openings, and reports
 * which exported fields changed. show() builds the models, the controller and the window in that
 * order, and the close handler releases them on a later turn of the main queue. A change notice
 * from the model schedules one comparison with baseline_, whose fields then become the next
 * baseline. Pending settings files are turned into paths, confirmed once together, and imported
 * into the open model.
 */
#include "OrvaneApp/settings/panes/SettingsWindowPresenter.h"

#include <cctype>
#include <filesystem>
#include <set>
#include <string_view>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/SettingsWindowHost.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

namespace {

std::vector<std::pair<std::string, std::string>> exportedPairs(const OrvaneFile::Fields& fields) {
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(fields.size());
  for (const auto& field : fields) pairs.emplace_back(field.key, field.value);
  return pairs;
}

// A settings file as a path: an absolute path or a "file://" URL; none
// for anything else.
std::optional<std::filesystem::path> settingsFilePath(const std::string& file) {
  static constexpr std::string_view scheme = "file://";
  if (file.starts_with(scheme)) {
    std::string rest = file.substr(scheme.size());
    if (!rest.starts_with('/')) return std::nullopt;  // a host name: not a local file
    std::string decoded;
    // An escape needs two hex digits: "/a%20b" becomes "/a b", while "%zz" and a trailing "%2"
    // stay as written.
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
        decoded += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += rest[i];
      }
    }
    // Checked after decoding, since "%00" puts a zero byte in the path.
    if (decoded.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(decoded);
  }
  if (!file.starts_with('/') || file.find('\0') != std::string::npos) return std::nullopt;
  return std::filesystem::path(file);
}

}  // namespace

std::shared_ptr<SettingsWindowPresenter> SettingsWindowPresenter::make(Callbacks callbacks) {
  return std::shared_ptr<SettingsWindowPresenter>(new SettingsWindowPresenter(std::move(callbacks)));
}

SettingsWindowPresenter::Fields SettingsWindowPresenter::fields(
    const std::vector<std::pair<std::string, std::string>>& exported) {
  Fields fields;
  for (const auto& [name, value] : exported) {
    // A name that comes again adds its value on a new line, in the order given, so the same values
    // in another order count as a change.
    auto [it, inserted] = fields.try_emplace(name, value);
    if (!inserted) it->second += "\n" + value;
  }
  return fields;
}

std::vector<std::string> SettingsWindowPresenter::changedKeys(const Fields& baseline, const Fields& current) {
  // The names of both sides go into one sorted set: {a:1, b:2} against {b:2, c:3} gives a and c.
  // An absent field differs from one present with an empty value.
  std::set<std::string> names;
  for (const auto& [name, value] : baseline) names.insert(name);
  for (const auto& [name, value] : current) names.insert(name);
  std::vector<std::string> changed;
  for (const std::string& name : names) {
    auto before = baseline.find(name);
    auto after = current.find(name);
    const bool same = before != baseline.end() && after != current.end() && before->second == after->second;
    if (!same) changed.push_back(name);
  }
  return changed;
}

void SettingsWindowPresenter::show() {
  if (!controller_) {
    models_ = callbacks_.makeModels();
    models_.panes->setAutomationPrograms(callbacks_.automationPrograms());
    models_.panes->removeAutomationProgram = [weak = weak_from_this()](const std::string& id) {
      if (auto self = weak.lock()) self->callbacks_.removeAutomationProgram(id);
    };
    controller_ = std::make_shared<SettingsController>(models_.settings);
    window_ = callbacks_.makeWindow(*controller_);
    if (window_) {
      window_->showPage(destination_);
      if (frame_) window_->setFrame(*frame_);
    }
    std::weak_ptr<SettingsWindowPresenter> weak = weak_from_this();
    std::weak_ptr<SettingsModel> model = models_.settings;
    models_.settings->addObserver([weak] {
      if (auto self = weak.lock()) self->modelWillChange();
    });
    // The presenter stores this reader, so a strong pointer to itself here would keep it alive for
    // good. The reader gives none once models_ holds another model.
    observe([weak, model]() -> std::optional<Fields> {
      auto self = weak.lock();
      auto live = model.lock();
      if (!self || !live || self->models_.settings != live) return std::nullopt;
      return fields(exportedPairs(live->cliExportedFields()));
    });
    if (window_) watchClosing();
  }
  // Visibility is read before window_->present(), so the controller learns whether the window was
  // already showing.
  controller_->present(window_ && window_->isVisible());
  if (window_) window_->present();
}

void SettingsWindowPresenter::watchClosing() {
  std::weak_ptr<SettingsWindowHost> window = window_;
  window_->onWillClose = [weak = weak_from_this(), window] {
    // A window shown again in the same turn keeps its controller.
    DispatchQueue::main().async([weak, window] {
      auto self = weak.lock();
      if (!self || !self->controller_) return;
      auto open = window.lock();
      if (open && open != self->window_) return;  // an older window
      if (open && open->isVisible()) return;
      if (open) {
        self->destination_ = open->page();
        self->frame_ = open->frame();
      } else {
        self->frame_.reset();
      }
      self->fieldsSource_ = nullptr;
      // The window holds on to the controller, and its views watch the
      // models: it goes first.
      self->window_.reset();
      // This local strong pointer would otherwise keep the window alive past the controller it
      // refers to.
      open.reset();
      self->controller_.reset();
      self->models_ = {};
    });
  };
}

void SettingsWindowPresenter::showPage(SettingsDestination page) {
  show();
  if (window_) window_->showPage(page);
}

// The baseline is read at once, so the first comparison reports only what changed since this call;
// a reader that gives none leaves it empty.
void SettingsWindowPresenter::observe(std::function<std::optional<Fields>()> fields) {
  fieldsSource_ = std::move(fields);
  baseline_ = fieldsSource_().value_or(Fields{});
}

void SettingsWindowPresenter::modelWillChange() {
  if (diffScheduled_ || !fieldsSource_) return;
  diffScheduled_ = true;
  // The notice comes before the change is applied, so the fields are read on a later turn. Further
  // notices until then share the same comparison: five edits in one turn give one report.
  DispatchQueue::main().async([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    self->diffScheduled_ = false;
    std::optional<Fields> current = self->fieldsSource_();
    if (!current) return;
    std::vector<std::string> keys = changedKeys(self->baseline_, *current);
    self->baseline_ = std::move(*current);
    if (!keys.empty()) self->callbacks_.recordChanged(keys);
  });
}

// Taking the model's present fields as the baseline keeps a later comparison from reporting them;
// a model other than the open window's is ignored.
void SettingsWindowPresenter::modelImported(const SettingsModel& model) {
  if (controller_ && &model == &controller_->model()) baseline_ = fields(exportedPairs(model.cliExportedFields()));
}

void SettingsWindowPresenter::addPendingFiles(const std::vector<std::string>& files) {
  pendingFiles_.insert(pendingFiles_.end(), files.begin(), files.end());
}

void SettingsWindowPresenter::importPending() {
  if (pendingFiles_.empty()) return;
  std::vector<std::filesystem::path> files;
  for (const std::string& file : pendingFiles_)
    if (auto path = settingsFilePath(file)) files.push_back(std::move(*path));
  // Cleared before asking, so a refused import is not offered again, and files added while the
  // question is open wait for the next call.
  pendingFiles_.clear();
  if (files.empty()) return;
  std::string names;
  for (const auto& file : files) names += (names.empty() ? "" : ", ") + file.filename().string();
  if (!callbacks_.confirm("Import settings from " + names + "?",
                          "Settings in the file are applied and saved immediately."))
    return;
  show();
  if (window_) window_->showImportExport();
  SettingsModel& model = controller_->model();
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    // A false result covers both a refusal and a failure; this flag keeps the alert for failures,
    // and the loop goes on with the next file either way.
    bool declined = false;
    const bool imported = model.importSettings(file, [&](const std::string& changes) {
      const bool allowed = callbacks_.confirmProtected(name, changes);
      declined = !allowed;
      return allowed;
    });
    if (!imported && !declined) callbacks_.alert("Could not import " + name, model.message());
  }
}

}  // namespace orvane
