// The enumeration kinds of configuration values, one row each: the kind
// (named after its first key) and its names in value order, so a name's
// position is the value stored. Keys that share a row share the kind.
#pragma once

// clang-format off
#define PLINKET_CONFIG_ENUMS(X)                                                                       \
  X(alpha_blending, "native", "linear", "linear-corrected")                                            \
  X(grapheme_width_method, "legacy", "unicode")                                                        \
  X(background_image_position, "top-left", "top-center", "top-right", "center-left", "center-center",  \
    "center-right", "bottom-left", "bottom-center", "bottom-right", "center")                          \
  X(background_image_fit, "contain", "cover", "stretch", "none")                                       \
  X(cursor_style, "bar", "block", "underline", "block_hollow")                                         \
  X(mouse_shift_capture, "false", "true", "always", "never")                                           \
  X(notify_on_command_finish, "never", "unfocused", "always")                                          \
  X(scrollbar, "system", "never")                                                                      \
  X(link_previews, "false", "true", "osc8")                                                            \
  X(fullscreen, "false", "true", "non-native", "non-native-visible-menu", "non-native-padded-notch")   \
  X(window_padding_balance, "false", "true", "equal")                                                  \
  X(window_padding_color, "background", "extend", "extend-always")                                     \
  X(window_decoration, "auto", "client", "server", "none")                                             \
  X(window_subtitle, "false", "working-directory")                                                     \
  X(window_theme, "auto", "system", "light", "dark", "plinket")                                        \
  X(window_colorspace, "srgb", "display-p3")                                                           \
  X(window_save_state, "default", "never", "always")                                                   \
  X(window_new_tab_position, "current", "end")                                                         \
  /* window-show-tab-bar, drag-handle */                                                               \
  X(window_show_tab_bar, "always", "auto", "never")                                                    \
  X(resize_overlay, "always", "never", "after-first")                                                  \
  X(resize_overlay_position, "center", "top-left", "top-center", "top-right", "bottom-left",           \
    "bottom-center", "bottom-right")                                                                   \
  /* clipboard-read, clipboard-write, macos-shortcuts */                                               \
  X(clipboard_access, "allow", "deny", "ask")                                                          \
  X(copy_on_select, "none", "primary", "clipboard", "both")                                            \
  X(right_click_action, "ignore", "paste", "copy", "copy-or-paste", "context-menu")                    \
  X(middle_click_action, "primary-paste", "clipboard-paste", "ignore")                                 \
  /* confirm-close-surface, custom-shader-animation */                                                 \
  X(confirm_close_surface, "false", "true", "always")                                                  \
  X(quick_terminal_position, "top", "bottom", "left", "right", "center")                               \
  X(gtk_quick_terminal_layer, "overlay", "top", "bottom", "background")                                \
  X(quick_terminal_screen, "main", "mouse", "macos-menu-bar")                                          \
  X(quick_terminal_space_behavior, "remain", "move")                                                   \
  X(quick_terminal_keyboard_interactivity, "none", "on-demand", "exclusive")                           \
  X(shell_integration, "none", "detect", "bash", "elvish", "fish", "nushell", "zsh")                   \
  X(osc_color_report_format, "none", "8-bit", "16-bit")                                                \
  X(macos_non_native_fullscreen, "false", "true", "visible-menu", "padded-notch")                      \
  /* macos-window-buttons, macos-titlebar-proxy-icon */                                                \
  X(macos_window_buttons, "visible", "hidden")                                                         \
  X(macos_titlebar_style, "native", "transparent", "tabs", "hidden")                                   \
  X(macos_dock_drop_behavior, "new-tab", "new-window")                                                 \
  X(macos_option_as_alt, "false", "true", "left", "right")                                             \
  X(macos_hidden, "never", "always")                                                                   \
  X(macos_icon, "official", "blueprint", "chalkboard", "microchip", "glass", "holographic", "paper",    \
    "retro", "xray", "custom", "custom-style")                                                         \
  X(macos_icon_frame, "aluminum", "beige", "plastic", "chrome")                                        \
  X(linux_cgroup, "never", "always", "single-instance")                                                \
  X(gtk_single_instance, "false", "true", "detect")                                                    \
  X(gtk_tabs_location, "top", "bottom")                                                                \
  X(gtk_toolbar_style, "flat", "raised", "raised-border")                                              \
  X(gtk_titlebar_style, "native", "tabs")                                                              \
  X(async_backend, "auto", "epoll", "io_uring")                                                        \
  X(auto_update, "off", "check", "download")                                                           \
  X(auto_update_channel, "tip", "stable")
// clang-format on
