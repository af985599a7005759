// Small stand-ins for the delegate's tests: terminal views, windows and
// canvases that record what the delegate asks of them, an application with
// scripted answers, and commands that log their calls by name.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/AppDelegate.h"

namespace orvane::testing {

// A folder of its own in the temporary directory, removed with everything
// in it at the end.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

struct Log {
  std::vector<std::string> calls;
  void add(std::string call) { calls.push_back(std::move(call)); }
  bool has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

class FakeCanvas : public DelegateCanvas {
 public:
  explicit FakeCanvas(Log& log) : log_(log) {}
  int panes = 1;
  std::optional<int> focusedColumn;
  std::vector<double> widths;
  DelegatePane* selected = nullptr;

  int paneCount() const override { return panes; }
  void resize(DelegateTerminal&, bool vertical, double delta) override {
    log_.add(std::string("resize ") + (vertical ? "vertical " : "horizontal ") + std::to_string(int(delta)));
  }
  void equalizeSplits() override { log_.add("equalize"); }
  void fitFocused() override { log_.add("fitFocused"); }
  void select(DelegatePane& pane) override { selected = &pane; }
  void updateControls() override { log_.add("updateControls"); }
  std::optional<int> focusedColumnIndex() const override { return focusedColumn; }
  double columnWidth(int index) const override { return widths.at(index); }
  // Clamps as the canvas does.
  void resizeColumn(int index, double width) override { widths.at(index) = std::clamp(width, 80.0, 20000.0); }

 private:
  Log& log_;
};

class FakeTerminal : public DelegateTerminal {
 public:
  explicit FakeTerminal(Log& log, std::string id = "t") : log_(log), id_(std::move(id)) {}
  plinket_surface_t surfaceHandle = reinterpret_cast<plinket_surface_t>(0x10);
  std::shared_ptr<DelegateCanvas> onCanvas;
  std::weak_ptr<AppWindow> inWindow;
  bool handles = false;
  bool running = false;
  bool secure = false;
  bool unchanged = false;
  std::optional<std::string> history = std::string("history");

  std::shared_ptr<DelegateCanvas> canvas() const override { return onCanvas; }
  std::shared_ptr<AppWindow> window() const override { return inWindow.lock(); }
  plinket_surface_t surface() const override { return surfaceHandle; }
  bool handle(const plinket_action_s& action) override {
    log_.add(id_ + " handle " + std::to_string(action.tag));
    return handles;
  }
  void queueInspectorAction(plinket_action_inspector_e a) override {
    log_.add(id_ + " inspector " + std::to_string(a));
  }
  void queueInspectorRender() override { log_.add(id_ + " renderInspector"); }
  bool binding(std::string_view action) override {
    log_.add(id_ + " binding " + std::string(action));
    return true;
  }
  bool needsCloseConfirmation() const override { return running; }
  void updateFocus() override { log_.add(id_ + " updateFocus"); }
  void updateColorScheme() override { log_.add(id_ + " updateColorScheme"); }
  bool closeRequested(bool confirm) override {
    log_.add(id_ + " close " + (confirm ? "confirm" : "plain"));
    return true;
  }
  std::string terminalID() const override { return id_; }
  std::optional<std::string> outputHistory(int lines) override {
    log_.add(id_ + " history " + std::to_string(lines));
    return history;
  }
  bool wantsSecureInput() const override { return secure; }
  bool nothingRanSinceRestore() const override { return unchanged; }
  std::optional<std::string> aliasValue;
  std::optional<std::string> alias() const override { return aliasValue; }
  void setAlias(std::optional<std::string> alias) override { aliasValue = std::move(alias); }

 private:
  Log& log_;
  std::string id_;
};

class FakePreview : public DelegatePane {
 public:
  explicit FakePreview(Log& log) : log_(log) {}
  std::shared_ptr<DelegateCanvas> onCanvas;
  std::weak_ptr<AppWindow> inWindow;
  std::shared_ptr<DelegateCanvas> canvas() const override { return onCanvas; }
  std::shared_ptr<AppWindow> window() const override { return inWindow.lock(); }
  void close() override { log_.add("preview close"); }
  std::optional<std::string> aliasValue;
  std::optional<std::string> alias() const override { return aliasValue; }
  void setAlias(std::optional<std::string> alias) override { aliasValue = std::move(alias); }

 private:
  Log& log_;
};

class FakeWindow : public DelegateWindow {
 public:
  explicit FakeWindow(Log& log, std::string name = "w") : log_(log), name_(std::move(name)) {}
  std::vector<std::shared_ptr<DelegateTerminal>> terminals;
  std::vector<std::shared_ptr<DelegatePane>> previewPanes;
  std::shared_ptr<DelegatePane> focused;
  std::shared_ptr<DelegateCanvas> canvas;
  std::shared_ptr<DelegatePane> adjacent;
  bool visible = true;

  void performClose() override { log_.add(name_ + " performClose"); }
  std::vector<std::shared_ptr<DelegateTerminal>> terminalViews() const override { return terminals; }
  std::vector<std::shared_ptr<DelegatePane>> previews() const override { return previewPanes; }
  std::shared_ptr<DelegatePane> focusedPane() const override { return focused; }
  std::shared_ptr<DelegateCanvas> activeCanvas() const override { return canvas; }
  bool isVisible() const override { return visible; }
  void makeKeyAndOrderFront() override { log_.add(name_ + " front"); }
  std::shared_ptr<DelegatePane> adjacentPane(DelegatePane&, DelegateCanvas*, plinket_action_goto_split_e direction,
                                             bool cycling) override {
    log_.add(name_ + " adjacent " + std::to_string(direction) + (cycling ? " cycling" : ""));
    return adjacent;
  }
  const std::string& name() const { return name_; }

 private:
  Log& log_;
  std::string name_;
};

// A window of another kind (a settings window).
class OtherWindow : public AppWindow {
 public:
  explicit OtherWindow(Log& log) : log_(log) {}
  void performClose() override { log_.add("other performClose"); }

 private:
  Log& log_;
};

class FakeApplication : public DelegateApplication {
 public:
  std::shared_ptr<AppWindow> key;
  std::shared_ptr<AppWindow> main;
  bool active = false;
  bool dark = false;
  bool quitting = false;
  bool confirms = true;
  std::pair<bool, bool> quitAnswer{true, true};
  struct Alert {
    std::string kind, title, detail, action;
    bool checked = false;
  };
  std::vector<Alert> alerts;

  std::shared_ptr<AppWindow> keyWindow() const override { return key; }
  std::shared_ptr<AppWindow> mainWindow() const override { return main; }
  bool isActive() const override { return active; }
  bool isDark() const override { return dark; }
  bool systemIsQuitting() const override { return quitting; }
  bool confirm(const std::string& title, const std::string& detail, const std::string& action) override {
    alerts.push_back({"confirm", title, detail, action});
    return confirms;
  }
  std::pair<bool, bool> askToQuit(const std::string& title, const std::string& detail, const std::string& action,
                                  bool checked) override {
    alerts.push_back({"question", title, detail, action, checked});
    return quitAnswer;
  }
};

class FakeStore : public KeptOutputStore {
 public:
  std::map<std::string, std::string> files;
  int writes = 0;
  void save(const std::string& history, const std::string& id, std::chrono::system_clock::time_point,
            bool unchanged) override {
    if (unchanged && files.contains(id)) return;
    auto it = files.find(id);
    if (it != files.end() && it->second == history) return;
    files[id] = history;
    ++writes;
  }
  void remove(const std::string& id) override { files.erase(id); }
  void purge(const std::set<std::string>& keeping) override {
    std::erase_if(files, [&](const auto& entry) { return !keeping.contains(entry.first); });
  }
};

}  // namespace orvane::testing
