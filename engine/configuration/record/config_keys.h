// The configuration keys, once, in record order: the field, the key's name,
// its kind (engine/configuration/record/key_kinds.h) and its default, given as the
// arguments of the kind's `initial` (nothing: unset or empty). The record's
// fields, `ConfigKey`, the key table, the defaults, the copy and the
// comparison all expand this list; a new key is one row.
#pragma once

// clang-format off
#define PLINKET_CONFIG_KEYS(X)                                                                                      \
  X(language,                              "language",                              OptString)                       \
  X(font_family,                           "font-family",                           Repeatable)                      \
  X(font_family_bold,                      "font-family-bold",                      Repeatable)                      \
  X(font_family_italic,                    "font-family-italic",                    Repeatable)                      \
  X(font_family_bold_italic,               "font-family-bold-italic",               Repeatable)                      \
  X(font_style,                            "font-style",                            FontStyle)                       \
  X(font_style_bold,                       "font-style-bold",                       FontStyle)                       \
  X(font_style_italic,                     "font-style-italic",                     FontStyle)                       \
  X(font_style_bold_italic,                "font-style-bold-italic",                FontStyle)                       \
  X(font_synthetic_style,                  "font-synthetic-style",                  Flags<FlagSetKind::font_synthetic_style>, "bold,italic,bold-italic") \
  X(font_feature,                          "font-feature",                          Repeatable)                      \
  X(font_size,                             "font-size",                             FontPoints, 13)                  \
  X(font_variation,                        "font-variation",                        FontVariations)                  \
  X(font_variation_bold,                   "font-variation-bold",                   FontVariations)                  \
  X(font_variation_italic,                 "font-variation-italic",                 FontVariations)                  \
  X(font_variation_bold_italic,            "font-variation-bold-italic",            FontVariations)                  \
  X(font_codepoint_map,                    "font-codepoint-map",                    CodepointMap)                    \
  X(clipboard_codepoint_map,               "clipboard-codepoint-map",               ClipboardMap)                    \
  X(font_thicken,                          "font-thicken",                          Bool, false)                     \
  X(font_thicken_strength,                 "font-thicken-strength",                 U8, 255)                         \
  X(font_shaping_break,                    "font-shaping-break",                    Flags<FlagSetKind::font_shaping_break>, "cursor") \
  X(alpha_blending,                        "alpha-blending",                        Enum<EnumKind::alpha_blending>, "native") \
  X(adjust_cell_width,                     "adjust-cell-width",                     OptMetric)                       \
  X(adjust_cell_height,                    "adjust-cell-height",                    OptMetric)                       \
  X(adjust_font_baseline,                  "adjust-font-baseline",                  OptMetric)                       \
  X(adjust_underline_position,             "adjust-underline-position",             OptMetric)                       \
  X(adjust_underline_thickness,            "adjust-underline-thickness",            OptMetric)                       \
  X(adjust_strikethrough_position,         "adjust-strikethrough-position",         OptMetric)                       \
  X(adjust_strikethrough_thickness,        "adjust-strikethrough-thickness",        OptMetric)                       \
  X(adjust_overline_position,              "adjust-overline-position",              OptMetric)                       \
  X(adjust_overline_thickness,             "adjust-overline-thickness",             OptMetric)                       \
  X(adjust_cursor_thickness,               "adjust-cursor-thickness",               OptMetric)                       \
  X(adjust_cursor_height,                  "adjust-cursor-height",                  OptMetric)                       \
  X(adjust_box_thickness,                  "adjust-box-thickness",                  OptMetric)                       \
  X(adjust_icon_height,                    "adjust-icon-height",                    OptMetric)                       \
  X(grapheme_width_method,                 "grapheme-width-method",                 Enum<EnumKind::grapheme_width_method>, "unicode") \
  X(freetype_load_flags,                   "freetype-load-flags",                   Flags<FlagSetKind::freetype_load_flags>, "hinting,no-force-autohint,no-monochrome,autohint,light") \
  X(theme,                                 "theme",                                 OptTheme)                        \
  X(background,                            "background",                            Color, 0x282c34)                 \
  X(foreground,                            "foreground",                            Color, 0xffffff)                 \
  X(background_image,                      "background-image",                      OptPath)                         \
  X(background_image_opacity,              "background-image-opacity",              F32, 1)                          \
  X(background_image_position,             "background-image-position",             Enum<EnumKind::background_image_position>, "center") \
  X(background_image_fit,                  "background-image-fit",                  Enum<EnumKind::background_image_fit>, "contain") \
  X(background_image_repeat,               "background-image-repeat",               Bool, false)                     \
  X(selection_foreground,                  "selection-foreground",                  OptTermColor)                    \
  X(selection_background,                  "selection-background",                  OptTermColor)                    \
  X(selection_clear_on_typing,             "selection-clear-on-typing",             Bool, true)                      \
  X(selection_clear_on_copy,               "selection-clear-on-copy",               Bool, false)                     \
  X(selection_word_chars,                  "selection-word-chars",                  WordChars)                       \
  X(minimum_contrast,                      "minimum-contrast",                      F64, 1)                          \
  X(palette,                               "palette",                               Palette)                         \
  X(palette_generate,                      "palette-generate",                      Bool, false)                     \
  X(palette_harmonious,                    "palette-harmonious",                    Bool, false)                     \
  X(cursor_color,                          "cursor-color",                          OptTermColor)                    \
  X(cursor_opacity,                        "cursor-opacity",                        Opacity, 1)                      \
  X(cursor_style,                          "cursor-style",                          Enum<EnumKind::cursor_style>, "bar") \
  X(cursor_style_blink,                    "cursor-style-blink",                    OptBool)                         \
  X(cursor_text,                           "cursor-text",                           OptTermColor)                    \
  X(cursor_click_to_move,                  "cursor-click-to-move",                  Bool, true)                      \
  X(mouse_hide_while_typing,               "mouse-hide-while-typing",               Bool, false)                     \
  X(scroll_to_bottom,                      "scroll-to-bottom",                      Flags<FlagSetKind::scroll_to_bottom>, "keystroke,no-output") \
  X(mouse_shift_capture,                   "mouse-shift-capture",                   Enum<EnumKind::mouse_shift_capture>, "false") \
  X(mouse_reporting,                       "mouse-reporting",                       Bool, true)                      \
  X(mouse_scroll_multiplier,               "mouse-scroll-multiplier",               ScrollMultiplier, 1, 3)          \
  X(background_opacity,                    "background-opacity",                    Opacity, 1)                      \
  X(background_opacity_cells,              "background-opacity-cells",              Bool, false)                     \
  X(background_blur,                       "background-blur",                       Blur)                            \
  X(unfocused_split_opacity,               "unfocused-split-opacity",               F64, 0.7)                        \
  X(unfocused_split_fill,                  "unfocused-split-fill",                  OptColor)                        \
  X(split_divider_color,                   "split-divider-color",                   OptColor)                        \
  X(split_preserve_zoom,                   "split-preserve-zoom",                   Flags<FlagSetKind::split_preserve_zoom>, "no-navigation") \
  X(search_foreground,                     "search-foreground",                     TermColor, 0x000000)             \
  X(search_background,                     "search-background",                     TermColor, 0xffe082)             \
  X(search_selected_foreground,            "search-selected-foreground",            TermColor, 0x000000)             \
  X(search_selected_background,            "search-selected-background",            TermColor, 0xf2a57e)             \
  X(command,                               "command",                               OptCommand)                      \
  X(initial_command,                       "initial-command",                       OptCommand)                      \
  X(notify_on_command_finish,              "notify-on-command-finish",              Enum<EnumKind::notify_on_command_finish>, "never") \
  X(notify_on_command_finish_action,       "notify-on-command-finish-action",       Flags<FlagSetKind::notify_on_command_finish_action>, "bell,no-notify") \
  X(notify_on_command_finish_after,        "notify-on-command-finish-after",        Dur, "5s")                       \
  X(env,                                   "env",                                   Env)                             \
  X(input,                                 "input",                                 Input)                           \
  X(wait_after_command,                    "wait-after-command",                    Bool, false)                     \
  X(abnormal_command_exit_runtime,         "abnormal-command-exit-runtime",         U32, 250)                        \
  X(scrollback_limit_bytes,                "scrollback-limit-bytes",                Limit, 50000000)                 \
  X(scrollback_limit_lines,                "scrollback-limit-lines",                Limit, kUnlimited)               \
  X(scrollback_compression,                "scrollback-compression",                Bool, true)                      \
  X(scrollbar,                             "scrollbar",                             Enum<EnumKind::scrollbar>, "system") \
  X(link,                                  "link",                                  Links)                           \
  X(link_url,                              "link-url",                              Bool, true)                      \
  X(link_osc8,                             "link-osc8",                             Bool, true)                      \
  X(link_previews,                         "link-previews",                         Enum<EnumKind::link_previews>, "true") \
  X(maximize,                              "maximize",                              Bool, false)                     \
  X(fullscreen,                            "fullscreen",                            Enum32<EnumKind::fullscreen>, "false") \
  X(title,                                 "title",                                 OptString)                       \
  /* `class` is a C++ keyword */                                                                                   \
  X(class_,                                "class",                                 OptString)                       \
  X(x11_instance_name,                     "x11-instance-name",                     OptString)                       \
  X(working_directory,                     "working-directory",                     OptWorkingDirectory)             \
  X(keybind,                               "keybind",                               Keybind)                         \
  X(key_remap,                             "key-remap",                             KeyRemap)                        \
  X(window_padding_x,                      "window-padding-x",                      Padding, 12, 12)                 \
  X(window_padding_y,                      "window-padding-y",                      Padding, 12, 12)                 \
  X(window_padding_balance,                "window-padding-balance",                Enum<EnumKind::window_padding_balance>, "true") \
  X(window_padding_color,                  "window-padding-color",                  Enum<EnumKind::window_padding_color>, "background") \
  X(window_vsync,                          "window-vsync",                          Bool, true)                      \
  X(window_inherit_working_directory,      "window-inherit-working-directory",      Bool, true)                      \
  X(tab_inherit_working_directory,         "tab-inherit-working-directory",         Bool, true)                      \
  X(split_inherit_working_directory,       "split-inherit-working-directory",       Bool, true)                      \
  X(window_inherit_font_size,              "window-inherit-font-size",              Bool, true)                      \
  X(window_decoration,                     "window-decoration",                     WindowDecoration, "auto")        \
  X(window_title_font_family,              "window-title-font-family",              OptString)                       \
  X(window_subtitle,                       "window-subtitle",                       Enum<EnumKind::window_subtitle>, "false") \
  X(window_theme,                          "window-theme",                          Enum<EnumKind::window_theme>, "auto") \
  X(window_colorspace,                     "window-colorspace",                     Enum<EnumKind::window_colorspace>, "srgb") \
  X(window_height,                         "window-height",                         U32, 0)                          \
  X(window_width,                          "window-width",                          U32, 0)                          \
  X(window_position_x,                     "window-position-x",                     OptI16)                          \
  X(window_position_y,                     "window-position-y",                     OptI16)                          \
  X(window_save_state,                     "window-save-state",                     Enum<EnumKind::window_save_state>, "default") \
  X(window_step_resize,                    "window-step-resize",                    Bool, false)                     \
  X(window_new_tab_position,               "window-new-tab-position",               Enum<EnumKind::window_new_tab_position>, "current") \
  X(window_show_tab_bar,                   "window-show-tab-bar",                   Enum<EnumKind::window_show_tab_bar>, "auto") \
  X(window_titlebar_background,            "window-titlebar-background",            OptColor)                        \
  X(window_titlebar_foreground,            "window-titlebar-foreground",            OptColor)                        \
  X(drag_handle,                           "drag-handle",                           Enum<EnumKind::window_show_tab_bar>, "auto") \
  X(resize_overlay,                        "resize-overlay",                        Enum<EnumKind::resize_overlay>, "after-first") \
  X(resize_overlay_position,               "resize-overlay-position",               Enum<EnumKind::resize_overlay_position>, "center") \
  X(resize_overlay_duration,               "resize-overlay-duration",               Dur, "750ms")                    \
  X(focus_follows_mouse,                   "focus-follows-mouse",                   Bool, false)                     \
  X(clipboard_read,                        "clipboard-read",                        Enum<EnumKind::clipboard_access>, "ask") \
  X(clipboard_write,                       "clipboard-write",                       Enum<EnumKind::clipboard_access>, "allow") \
  X(clipboard_write_limit_bytes,           "clipboard-write-limit-bytes",           Limit, 67108864)                 \
  X(clipboard_trim_trailing_spaces,        "clipboard-trim-trailing-spaces",        Bool, true)                      \
  X(clipboard_paste_protection,            "clipboard-paste-protection",            Bool, true)                      \
  X(clipboard_paste_bracketed_safe,        "clipboard-paste-bracketed-safe",        Bool, true)                      \
  X(title_report,                          "title-report",                          Bool, false)                     \
  X(image_storage_limit,                   "image-storage-limit",                   U32, 320000000)                  \
  X(copy_on_select,                        "copy-on-select",                        Enum<EnumKind::copy_on_select>, "primary") \
  X(right_click_action,                    "right-click-action",                    Enum<EnumKind::right_click_action>, "context-menu") \
  X(middle_click_action,                   "middle-click-action",                   Enum<EnumKind::middle_click_action>, "primary-paste") \
  X(click_repeat_interval,                 "click-repeat-interval",                 U32, 0)                          \
  X(config_file,                           "config-file",                           PathList)                        \
  X(config_default_files,                  "config-default-files",                  Bool, true)                      \
  X(confirm_close_surface,                 "confirm-close-surface",                 Enum32<EnumKind::confirm_close_surface>, "true") \
  X(quit_after_last_window_closed,         "quit-after-last-window-closed",         Bool, false)                     \
  X(quit_after_last_window_closed_delay,   "quit-after-last-window-closed-delay",   OptDur)                          \
  X(initial_window,                        "initial-window",                        Bool, true)                      \
  X(undo_timeout,                          "undo-timeout",                          Dur, "5s")                       \
  X(quick_terminal_position,               "quick-terminal-position",               Enum<EnumKind::quick_terminal_position>, "top") \
  X(quick_terminal_size,                   "quick-terminal-size",                   QuickSize)                       \
  X(gtk_quick_terminal_layer,              "gtk-quick-terminal-layer",              Enum<EnumKind::gtk_quick_terminal_layer>, "top") \
  X(gtk_quick_terminal_namespace,          "gtk-quick-terminal-namespace",          String, "plinket-quick-terminal") \
  X(quick_terminal_screen,                 "quick-terminal-screen",                 Enum<EnumKind::quick_terminal_screen>, "main") \
  X(quick_terminal_animation_duration,     "quick-terminal-animation-duration",     F64, 0.2)                        \
  X(quick_terminal_autohide,               "quick-terminal-autohide",               Bool, true)                      \
  X(quick_terminal_space_behavior,         "quick-terminal-space-behavior",         Enum<EnumKind::quick_terminal_space_behavior>, "move") \
  X(quick_terminal_keyboard_interactivity, "quick-terminal-keyboard-interactivity", Enum<EnumKind::quick_terminal_keyboard_interactivity>, "on-demand") \
  X(shell_integration,                     "shell-integration",                     Enum<EnumKind::shell_integration>, "detect") \
  X(shell_integration_features,            "shell-integration-features",            Flags<FlagSetKind::shell_integration_features>, "cursor,no-sudo,title,no-ssh-env,no-ssh-terminfo,path") \
  X(command_palette_entry,                 "command-palette-entry",                 CommandPalette)                  \
  X(osc_color_report_format,               "osc-color-report-format",               Enum<EnumKind::osc_color_report_format>, "16-bit") \
  X(vt_kam_allowed,                        "vt-kam-allowed",                        Bool, false)                     \
  X(vt_window_resize_allowed,              "vt-window-resize-allowed",              Bool, false)                     \
  X(vt_xt_checksum_report,                 "vt-xt-checksum-report",                 Bool, false)                     \
  X(vt_xt_checksum_extension,              "vt-xt-checksum-extension",              Flags<FlagSetKind::vt_xt_checksum_extension>, "negate,attributes,trim,no-undrawn,no-full") \
  X(custom_shader,                         "custom-shader",                         PathList)                        \
  X(custom_shader_animation,               "custom-shader-animation",               Enum32<EnumKind::confirm_close_surface>, "true") \
  X(bell_features,                         "bell-features",                         Flags<FlagSetKind::bell_features>, "no-system,no-audio,attention,title,no-border") \
  X(bell_audio_path,                       "bell-audio-path",                       OptPath)                         \
  X(bell_audio_volume,                     "bell-audio-volume",                     F64, 0.5)                        \
  X(app_notifications,                     "app-notifications",                     Flags<FlagSetKind::app_notifications>, "clipboard-copy,config-reload") \
  X(macos_non_native_fullscreen,           "macos-non-native-fullscreen",           Enum32<EnumKind::macos_non_native_fullscreen>, "false") \
  X(macos_window_buttons,                  "macos-window-buttons",                  Enum<EnumKind::macos_window_buttons>, "visible") \
  X(macos_titlebar_style,                  "macos-titlebar-style",                  Enum<EnumKind::macos_titlebar_style>, "transparent") \
  X(macos_titlebar_proxy_icon,             "macos-titlebar-proxy-icon",             Enum<EnumKind::macos_window_buttons>, "visible") \
  X(macos_dock_drop_behavior,              "macos-dock-drop-behavior",              Enum<EnumKind::macos_dock_drop_behavior>, "new-tab") \
  X(macos_option_as_alt,                   "macos-option-as-alt",                   OptEnum32<EnumKind::macos_option_as_alt>) \
  X(macos_window_shadow,                   "macos-window-shadow",                   Bool, true)                      \
  X(macos_hidden,                          "macos-hidden",                          Enum<EnumKind::macos_hidden>, "never") \
  X(macos_auto_secure_input,               "macos-auto-secure-input",               Bool, true)                      \
  X(macos_secure_input_indication,         "macos-secure-input-indication",         Bool, true)                      \
  X(macos_applescript,                     "macos-applescript",                     Bool, true)                      \
  X(macos_icon,                            "macos-icon",                            Enum<EnumKind::macos_icon>, "official") \
  X(macos_custom_icon,                     "macos-custom-icon",                     OptString)                       \
  X(macos_icon_frame,                      "macos-icon-frame",                      Enum<EnumKind::macos_icon_frame>, "aluminum") \
  X(macos_icon_wimble_color,               "macos-icon-wimble-color",               OptColor)                        \
  X(macos_icon_screen_color,               "macos-icon-screen-color",               OptColorList)                    \
  X(macos_shortcuts,                       "macos-shortcuts",                       Enum<EnumKind::clipboard_access>, "ask") \
  X(linux_cgroup,                          "linux-cgroup",                          Enum<EnumKind::linux_cgroup>, "never") \
  X(linux_cgroup_memory_limit,             "linux-cgroup-memory-limit",             OptU64)                          \
  X(linux_cgroup_processes_limit,          "linux-cgroup-processes-limit",          OptU64)                          \
  X(linux_cgroup_hard_fail,                "linux-cgroup-hard-fail",                Bool, false)                     \
  X(gtk_opengl_debug,                      "gtk-opengl-debug",                      Bool, false)                     \
  X(gtk_single_instance,                   "gtk-single-instance",                   Enum<EnumKind::gtk_single_instance>, "detect") \
  X(gtk_titlebar,                          "gtk-titlebar",                          Bool, true)                      \
  X(gtk_tabs_location,                     "gtk-tabs-location",                     Enum<EnumKind::gtk_tabs_location>, "top") \
  X(gtk_tabs_inverted,                     "gtk-tabs-inverted",                     Bool, false)                     \
  X(gtk_titlebar_hide_when_maximized,      "gtk-titlebar-hide-when-maximized",      Bool, false)                     \
  X(gtk_toolbar_style,                     "gtk-toolbar-style",                     Enum<EnumKind::gtk_toolbar_style>, "raised") \
  X(gtk_titlebar_style,                    "gtk-titlebar-style",                    Enum32<EnumKind::gtk_titlebar_style>, "native") \
  X(gtk_wide_tabs,                         "gtk-wide-tabs",                         Bool, true)                      \
  X(gtk_horizontal_tab_scroll,             "gtk-horizontal-tab-scroll",             Bool, true)                      \
  X(gtk_custom_css,                        "gtk-custom-css",                        PathList)                        \
  X(desktop_notifications,                 "desktop-notifications",                 Bool, true)                      \
  X(progress_style,                        "progress-style",                        Bool, true)                      \
  X(bold_color,                            "bold-color",                            OptBoldColor)                    \
  X(faint_opacity,                         "faint-opacity",                         F64, 0.5)                        \
  X(term,                                  "term",                                  Bytes, "xterm-plinket")          \
  X(enquiry_response,                      "enquiry-response",                      Bytes)                           \
  X(async_backend,                         "async-backend",                         Enum<EnumKind::async_backend>, "auto") \
  X(auto_update,                           "auto-update",                           OptEnum<EnumKind::auto_update>)  \
  X(auto_update_channel,                   "auto-update-channel",                   OptEnum<EnumKind::auto_update_channel>)
// clang-format on
