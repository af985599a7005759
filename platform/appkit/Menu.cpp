#include "platform/appkit/Menu.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

// AppKit's function-key characters and the control characters menu data
// uses for keys, with GDK's key for each.
struct KeyName {
  char32_t character;
  guint keyval;
};
constexpr std::array<KeyName, 27> kKeyNames{{
    {0xF700, GDK_KEY_Up},     {0xF701, GDK_KEY_Down},      {0xF702, GDK_KEY_Left},      {0xF703, GDK_KEY_Right},
    {0xF704, GDK_KEY_F1},     {0xF705, GDK_KEY_F2},        {0xF706, GDK_KEY_F3},        {0xF707, GDK_KEY_F4},
    {0xF708, GDK_KEY_F5},     {0xF709, GDK_KEY_F6},        {0xF70A, GDK_KEY_F7},        {0xF70B, GDK_KEY_F8},
    {0xF70C, GDK_KEY_F9},     {0xF70D, GDK_KEY_F10},       {0xF70E, GDK_KEY_F11},       {0xF70F, GDK_KEY_F12},
    {0xF728, GDK_KEY_Delete}, {0xF729, GDK_KEY_Home},      {0xF72B, GDK_KEY_End},       {0xF72C, GDK_KEY_Page_Up},
    {0xF72D, GDK_KEY_Page_Down}, {'\r', GDK_KEY_Return},   {'\t', GDK_KEY_Tab},         {0x1b, GDK_KEY_Escape},
    {0x7f, GDK_KEY_BackSpace}, {0x08, GDK_KEY_BackSpace},  {' ', GDK_KEY_space},
}};

struct Activation {
  std::weak_ptr<Menu::Handler> handler;
  std::string command;
};

GSimpleActionGroup* group() { return Application::shared().actions(); }

GListStore* shortcutStore() { return G_LIST_STORE(Application::shared().shortcuts()); }

}  // namespace

std::string Menu::actionName(std::string_view command) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (const char c : command) {
    const auto byte = static_cast<unsigned char>(c);
    if (g_ascii_isalnum(c) || c == '.') {
      name += c;
    } else {
      name += '-';
      name += kHex[byte >> 4];
      name += kHex[byte & 0xf];
    }
  }
  return name.empty() ? "-" : name;
}

std::optional<std::string> Menu::accelerator(std::string_view key, uint32_t modifierFlags) {
  if (key.empty() || !g_utf8_validate(key.data(), gssize(key.size()), nullptr)) return std::nullopt;
  const gunichar c = g_utf8_get_char(key.data());
  if (g_utf8_strlen(key.data(), gssize(key.size())) != 1) return std::nullopt;
  unsigned state = 0;
  guint keyval = 0;
  if (const auto* named = std::find_if(kKeyNames.begin(), kKeyNames.end(), [c](const KeyName& k) { return k.character == c; });
      named != kKeyNames.end()) {
    keyval = named->keyval;
  } else if (c >= 'A' && c <= 'Z') {
    keyval = gdk_unicode_to_keyval(c - 'A' + 'a');
    state |= GDK_SHIFT_MASK;
  } else {
    keyval = gdk_unicode_to_keyval(c);
  }
  // GDK marks a character it has no key for with this bit.
  if (keyval == 0 || (keyval & 0x01000000) != 0) return std::nullopt;
  if ((modifierFlags & kModifierShift) != 0) state |= GDK_SHIFT_MASK;
  if ((modifierFlags & kModifierControl) != 0) state |= GDK_CONTROL_MASK;
  if ((modifierFlags & kModifierOption) != 0) state |= GDK_ALT_MASK;
  if ((modifierFlags & kModifierCommand) != 0) state |= GDK_SUPER_MASK;
  char* name = gtk_accelerator_name(keyval, GdkModifierType(state));
  std::string accelerator(name);
  g_free(name);
  return accelerator;
}

std::string Menu::label(std::string_view title) {
  std::string label;
  for (const char c : title) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

Menu::Menu(const std::vector<MenuEntry>& entries, Handler handler)
    : entries_(entries), handler_(std::make_shared<Handler>(std::move(handler))) {
  addActions(entries_);
  model_ = build(entries_);
}

Menu::~Menu() {
  // The actions this menu still owns go; one a later menu took stays.
  for (const std::string& command : commands_) {
    GAction* action = g_action_map_lookup_action(G_ACTION_MAP(group()), actionName(command).c_str());
    if (action != nullptr && g_object_get_data(G_OBJECT(action), "orvane-menu") == this) {
      g_action_map_remove_action(G_ACTION_MAP(group()), actionName(command).c_str());
    }
  }
  g_object_unref(model_);
}

GMenuModel* Menu::model() const { return G_MENU_MODEL(model_); }

void Menu::addActions(const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::item && !entry.command.empty() &&
        std::find(commands_.begin(), commands_.end(), entry.command) == commands_.end()) {
      commands_.push_back(entry.command);
      addAction(entry.command, entry.enabled, entry.checked);
    }
    addActions(entry.submenu);
  }
}

void Menu::addAction(const std::string& command, bool enabled, std::optional<bool> checked) {
  const std::string name = actionName(command);
  GSimpleAction* action = checked ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(*checked))
                                  : g_simple_action_new(name.c_str(), nullptr);
  g_simple_action_set_enabled(action, enabled);
  g_object_set_data(G_OBJECT(action), "orvane-menu", this);
  // Connected, the signal keeps GLib from toggling the check mark itself:
  // the application decides it.
  g_signal_connect_data(
      action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
        const auto* activation = static_cast<Activation*>(data);
        if (auto handler = activation->handler.lock(); handler && *handler) (*handler)(activation->command);
      }),
      new Activation{handler_, command}, [](gpointer data, GClosure*) { delete static_cast<Activation*>(data); },
      GConnectFlags(0));
  g_action_map_add_action(G_ACTION_MAP(group()), G_ACTION(action));
  g_object_unref(action);
}

GMenu* Menu::build(const std::vector<MenuEntry>& entries) const {
  // Separators part the items into sections, which GTK draws apart.
  std::vector<GMenu*> sections{g_menu_new()};
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::separator) {
      if (g_menu_model_get_n_items(G_MENU_MODEL(sections.back())) > 0) sections.push_back(g_menu_new());
      continue;
    }
    const std::string title = label(entry.title);
    GMenuItem* item = nullptr;
    if (!entry.submenu.empty()) {
      GMenu* submenu = build(entry.submenu);
      item = g_menu_item_new_submenu(title.c_str(), G_MENU_MODEL(submenu));
      g_object_unref(submenu);
    } else {
      const std::string detailed = entry.command.empty() ? std::string() : "app." + actionName(entry.command);
      item = g_menu_item_new(title.c_str(), detailed.empty() ? nullptr : detailed.c_str());
      if (auto accel = accelerator(entry.key, entry.modifierFlags)) {
        g_menu_item_set_attribute(item, "accel", "s", accel->c_str());
      }
    }
    g_menu_append_item(sections.back(), item);
    g_object_unref(item);
  }
  if (sections.size() > 1 && g_menu_model_get_n_items(G_MENU_MODEL(sections.back())) == 0) {
    g_object_unref(sections.back());
    sections.pop_back();
  }
  if (sections.size() == 1) return sections.front();
  GMenu* menu = g_menu_new();
  for (GMenu* section : sections) {
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
    g_object_unref(section);
  }
  return menu;
}

void Menu::setEnabled(const std::string& command, bool enabled) {
  GAction* action = g_action_map_lookup_action(G_ACTION_MAP(group()), actionName(command).c_str());
  if (action != nullptr) g_simple_action_set_enabled(G_SIMPLE_ACTION(action), enabled);
}

void Menu::setChecked(const std::string& command, bool checked) {
  GAction* action = g_action_map_lookup_action(G_ACTION_MAP(group()), actionName(command).c_str());
  if (action == nullptr) return;
  if (g_action_get_state_type(action) != nullptr) {
    g_simple_action_set_state(G_SIMPLE_ACTION(action), g_variant_new_boolean(checked));
    return;
  }
  // An item that had no check mark gets one: its action becomes one with
  // a state, under the same name.
  const bool enabled = g_action_get_enabled(action);
  addAction(command, enabled, checked);
}

void Menu::collectAccelerators(const std::vector<MenuEntry>& entries,
                               std::vector<std::pair<std::string, std::string>>& out) const {
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::item && !entry.command.empty()) {
      if (auto accel = accelerator(entry.key, entry.modifierFlags)) out.emplace_back(*accel, entry.command);
    }
    collectAccelerators(entry.submenu, out);
  }
}

void Menu::installAccelerators() const {
  std::vector<std::pair<std::string, std::string>> accelerators;
  collectAccelerators(entries_, accelerators);
  GListStore* store = shortcutStore();
  g_list_store_remove_all(store);
  for (const auto& [accel, command] : accelerators) {
    GtkShortcutTrigger* trigger = gtk_shortcut_trigger_parse_string(accel.c_str());
    if (trigger == nullptr) continue;
    GtkShortcut* shortcut = gtk_shortcut_new(trigger, gtk_named_action_new(("app." + actionName(command)).c_str()));
    g_list_store_append(store, shortcut);
    g_object_unref(shortcut);
  }
}

bool Menu::popUp(View& view, Point point) const {
  Window* window = view.window();
  GtkWidget* root = window != nullptr && window->backend() != nullptr ? window->backend()->widget() : nullptr;
  if (root == nullptr || !gtk_widget_get_mapped(root)) return false;
  const Point inWindow = view.convertPointTo(point, nullptr);
  const GdkRectangle at{int(std::lround(inWindow.x)), int(std::lround(window->contentRect().size.height - inWindow.y)),
                        1, 1};
  GtkWidget* popover = gtk_popover_menu_new_from_model(G_MENU_MODEL(model_));
  gtk_widget_set_parent(popover, root);
  gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
  gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
  gtk_widget_set_halign(popover, GTK_ALIGN_START);
  gtk_popover_set_pointing_to(GTK_POPOVER(popover), &at);
  // Gone once closed, after the item it closed for has run.
  g_signal_connect(popover, "closed", G_CALLBACK(+[](GtkPopover* closed, gpointer) {
                     // The focus goes back to the window's tree at once: a
                     // key typed before the popover is gone would be its.
                     GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(closed));
                     GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(closed));
                     GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
                     if (parent != nullptr && focus != nullptr && gtk_widget_is_ancestor(focus, GTK_WIDGET(closed))) {
                       gtk_widget_grab_focus(parent);
                     }
                     g_idle_add_once(
                         [](gpointer data) {
                           GtkWidget* widget = GTK_WIDGET(data);
                           if (gtk_widget_get_parent(widget) != nullptr) gtk_widget_unparent(widget);
                           g_object_unref(widget);
                         },
                         g_object_ref(closed));
                   }),
                   nullptr);
  gtk_popover_popup(GTK_POPOVER(popover));
  return true;
}

}  // namespace orvane::platform
