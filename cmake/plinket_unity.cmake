# Batched builds: a target's sources compiled a few at a time, each batch one
# generated file that includes them. Most of a file's compile time goes to
# the templates and inline functions of the headers it shares with its
# neighbours; a batch instantiates and emits them once.
#
#   plinket_unity(orvane_app)
#
# A target's PLINKET_UNITY_BATCH property, when set, is its own average.
#
# The batches are cut when the directory's list is done, so a source given
# options of its own afterwards (set_source_files_properties) is seen and
# stays a file of its own, as do generated sources.
#
# A batch names each source by its path in the tree, found through the
# tree's include directory: the batch's text and the compiler's messages are
# the same in every clone, so the compiler cache serves a batch to any clone,
# and an error names the source file and line, as in a per-file build.
#
# Where a batch ends depends only on the names of its sources: past half the
# average size, a file ends its batch when a hash of its name says so (and
# a batch of twice the average ends anyway). A new source therefore changes
# its own batch and at most the next few, and the cache keeps serving the
# rest.
#
# A batch whose files clash (two of them keep the same name to themselves)
# is compiled again without the file its first error comes from (or whose
# own file-local function a neighbour's better match left unused), which then
# compiles on its own (plinket_batch_compile, the launcher, says which). The
# files listed here are kept out of the batches, so that no build spends a
# failed attempt on them; they still count where batches end, so that
# listing one changes no other batch.
option(PLINKET_UNITY "Compile the larger targets' sources in batches (a per-file build when OFF)" OFF)
set(PLINKET_UNITY_BATCH 12 CACHE STRING "Average number of sources in a batch")
# The engine's and platform's test files keep their names in namespaces of
# their own, so they clash rarely, and a batch twice the size compiles them
# in a sixth less time.
set(PLINKET_UNITY_TEST_BATCH 24 CACHE STRING "Average number of sources in a batch of a library's tests")
set(PLINKET_UNITY_OWN_FILES
  engine/base/crash_test.cpp
  engine/base/simd_utf8_bench.cpp
  engine/base/simd_utf8_test.cpp
  engine/font/face_test.cpp
  engine/raster/pattern_test.cpp
  engine/renderer/frame_draw_bench.cpp
  engine/renderer/frame_update_test.cpp
  engine/renderer/metal_pipelines_test.cpp
  engine/runtime/key_encode_legacy_test.cpp
  engine/runtime/renderer_derived_config_test.cpp
  engine/runtime/surface_drag_test.cpp
  engine/runtime/surface_mouse_button_test.cpp
  engine/runtime/surface_command_reads_test.cpp
  engine/runtime/surface_coordinate_test.cpp
  engine/runtime/surface_history_test.cpp
  engine/runtime/surface_links_test.cpp
  engine/runtime/surface_mouse_pos_test.cpp
  engine/runtime/surface_read_text_test.cpp
  engine/surface/surface_draw_test.cpp
  engine/surface/surface_extension_reads_test.cpp
  engine/surface/surface_new_test.cpp
  engine/terminal/terminal_print_bench.cpp
  engine/termio/handler_reports_test.cpp
  engine/termio/shell_session_test.cpp
  engine/terminal/tmux/tmux_pane_feed_bench.cpp
  engine/tui/tui_input_parser_test.cpp
  engine/tui/tui_render_test.cpp
  platform/appkit/GtkWindowBackend.cpp
  platform/appkit/ViewTreeRenderer_test.cpp
  platform/appkit/View_test.cpp
  platform/appkit/Window_test.cpp
)
# The libraries' files that keep a name to themselves that a neighbour keeps
# too (most often their log scope, kScope).
list(APPEND PLINKET_UNITY_OWN_FILES
  engine/base/crash_envelope.cpp
  engine/base/os_locale.cpp
  engine/base/simd_utf8.cpp
  engine/base/simd_utf8_scalar.cpp
  engine/bench/hyperlink_map_benchmark.cpp
  engine/bench/is_symbol_benchmark.cpp
  engine/bench/page_compression_benchmark.cpp
  engine/bench/screen_clone_benchmark.cpp
  engine/bench/scrollback_compression_benchmark.cpp
  engine/bench/shaper_rows_benchmark.cpp
  engine/bench/terminal_formatter_benchmark.cpp
  engine/bench/terminal_snapshot_benchmark.cpp
  engine/cli/cli_help.cpp
  engine/cli/crash_report_list.cpp
  engine/cli/ssh_child.cpp
  engine/config/values/escape.cpp
  engine/configuration/load/replay_iterator.cpp
  engine/configuration/load/theme_load.cpp
  engine/font/codepoint_resolver.cpp
  engine/font/collection.cpp
  engine/font/discovery_score.cpp
  engine/font/shaper.cpp
  engine/font/shared_grid_set.cpp
  engine/font/shared_grid_set_refs.cpp
  engine/input/command_palette.cpp
  engine/raster/polygon.cpp
  engine/raster/scan_convert.cpp
  engine/raster/stroke_geometry.cpp
  engine/renderer/cell_rebuild.cpp
  engine/renderer/cell_rebuild_row.cpp
  engine/renderer/display_link.cpp
  engine/renderer/frame_draw.cpp
  engine/renderer/frame_images.cpp
  engine/renderer/frame_update.cpp
  engine/renderer/renderer_thread.cpp
  engine/runtime/clipboard/surface_complete_clipboard_request.cpp
  engine/runtime/search_thread.cpp
  engine/runtime/surface_drag.cpp
  engine/terminal/kitty/kitty_image_add.cpp
  engine/terminal/kitty/kitty_media_shm.cpp
  engine/terminal/kitty/png_decode.cpp
  engine/terminal/osc/parsers/osc_kitty_notification.cpp
  engine/terminal/osc/parsers/osc_program_status.cpp
  engine/terminal/osc/parsers/osc_text_sizing.cpp
  engine/terminal/render/render_state_placeholder.cpp
  engine/termio/exec_start.cpp
  engine/termio/exec_stop.cpp
  engine/termio/gather_thread.cpp
  engine/termio/io_message.cpp
  engine/termio/io_resize.cpp
  engine/termio/io_termios.cpp
  engine/termio/io_thread.cpp
  engine/termio/io_timers.cpp
  engine/termio/pty.cpp
  engine/termio/read_thread.cpp
  engine/termio/shell_integration.cpp
  engine/termio/termio_config_change.cpp
  engine/tui/tui_input_parser.cpp
  engine/tui/tui_render.cpp
  pkg/simdutf/base64.cpp
  platform/appkit/ValueControls.cpp
  platform/appleevents/WindowRequestBus.cpp
)
# Files that clash with their neighbours in the batches but not with each
# other: each group compiles as one batch of its own, standing where its
# first file stood, rather than file by file.
function(plinket_unity_group)
  list(JOIN ARGN "," group)
  set_property(GLOBAL APPEND PROPERTY PLINKET_UNITY_GROUPS ${group})
  set_property(GLOBAL APPEND PROPERTY PLINKET_UNITY_GROUPED ${ARGN})
endfunction()
plinket_unity_group(
  OrvaneApp/display_test/AutomationEvents_display_test.cpp
  OrvaneApp/display_test/OutputHistory_display_test.cpp
  OrvaneApp/display_test/Pixels_display_test.cpp
)
plinket_unity_group(
  engine/terminal/kitty/kitty_gfx_delete.cpp
  engine/terminal/kitty/stream_terminal_kitty_dnd.cpp
  engine/terminal/page/page_growth.cpp
  engine/terminal/stream_esc_dispatch.cpp
)
plinket_unity_group(
  engine/terminal/kitty/kitty_gfx_transmit.cpp
  engine/terminal/kitty/kitty_media_file.cpp
  engine/terminal/render/render_state_capture.cpp
  engine/terminal/screen/screen_hyperlink.cpp
)
# Targets whose files cannot share a batch. A test file keeps its own names
# in a namespace named after it, so that files naming their cases alike
# (Case, feed) still share one.
set(PLINKET_UNITY_PER_FILE_TARGETS "")

if(PLINKET_UNITY)
  set(CMAKE_CXX_COMPILER_LAUNCHER bash ${CMAKE_CURRENT_LIST_DIR}/plinket_batch_compile ${CMAKE_LINKER}
    ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

function(plinket_unity target)
  if(PLINKET_UNITY AND NOT target IN_LIST PLINKET_UNITY_PER_FILE_TARGETS)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL plinket_unity_batches ${target})")
  endif()
endfunction()

# Writes the batch of the given files (paths in the tree), named after the
# first, only when its text changes, so that a new configure run rebuilds
# only the batches it changed.
function(plinket_unity_write_batch target dir out_var)
  list(GET ARGN 0 first)
  string(REGEX REPLACE "\\.cpp$" "" name ${first})
  string(REPLACE "/" "_" name ${name})
  set(text "// Generated by the build: one batch of ${target}'s sources.\n")
  foreach(member IN LISTS ARGN)
    string(APPEND text "#include \"${member}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/${name}.cpp CONTENT "${text}")
  set(${out_var} ${dir}/${name}.cpp PARENT_SCOPE)
endfunction()

function(plinket_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  get_target_property(size ${target} PLINKET_UNITY_BATCH)
  if(NOT size)
    set(size ${PLINKET_UNITY_BATCH})
  endif()
  math(EXPR least "(${size} + 1) / 2")
  math(EXPR limit "${size} * 2")

  # The tree's sources in order, each with whether it stays a file of its
  # own; those still count where the batches end, so that listing one
  # changes no other batch.
  set(ordered "")
  set(own_files "")
  set(grouped "")
  get_property(groups GLOBAL PROPERTY PLINKET_UNITY_GROUPS)
  get_property(grouped_files GLOBAL PROPERTY PLINKET_UNITY_GROUPED)
  set(kept "")
  foreach(src IN LISTS sources)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${source_dir}/${src})
    endif()
    string(FIND ${src} ${PROJECT_BINARY_DIR}/ in_build)
    string(FIND ${src} ${PROJECT_SOURCE_DIR}/ in_tree)
    get_source_file_property(generated ${src} GENERATED)
    if(NOT src MATCHES "\\.cpp$" OR NOT in_tree EQUAL 0 OR in_build EQUAL 0 OR generated)
      list(APPEND kept ${src})
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${src})
    list(APPEND ordered ${relative})
    set(own FALSE)
    foreach(property IN ITEMS COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                              HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(value ${src} ${property})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    if(own OR relative IN_LIST PLINKET_UNITY_OWN_FILES)
      list(APPEND own_files ${relative})
    elseif(relative IN_LIST grouped_files)
      list(APPEND grouped ${relative})
    endif()
  endforeach()
  list(SORT ordered)

  # The sources keep their order, a batch standing where its first file
  # stood: the tests register, and so run and shard, in the per-file order.
  set(result "")
  set(batches "")
  set(members "")
  set(count 0)
  list(LENGTH ordered remaining)
  foreach(relative IN LISTS ordered)
    if(relative IN_LIST own_files OR relative IN_LIST grouped)
      list(APPEND result ${PROJECT_SOURCE_DIR}/${relative})
    else()
      if(NOT members)
        list(APPEND result @batch)
      endif()
      list(APPEND members ${relative})
    endif()
    math(EXPR remaining "${remaining} - 1")
    math(EXPR count "${count} + 1")
    string(MD5 hash ${relative})
    string(SUBSTRING ${hash} 0 6 hash)
    math(EXPR cut "0x${hash} % ${least}")
    if((cut EQUAL 0 AND count GREATER_EQUAL least) OR count GREATER_EQUAL limit OR remaining EQUAL 0)
      if(members)
        plinket_unity_write_batch(${target} ${dir} batch ${members})
        list(APPEND batches ${batch})
        list(FIND result @batch at)
        list(REMOVE_AT result ${at})
        list(INSERT result ${at} ${batch})
      endif()
      set(members "")
      set(count 0)
    endif()
  endforeach()

  # A group's files make one batch, standing where its first file stood.
  foreach(group IN LISTS groups)
    string(REPLACE "," ";" group ${group})
    set(members "")
    foreach(relative IN LISTS group)
      if(relative IN_LIST grouped)
        list(APPEND members ${relative})
      endif()
    endforeach()
    list(LENGTH members count)
    if(count LESS 2)
      continue()
    endif()
    plinket_unity_write_batch(${target} ${dir} batch ${members})
    list(APPEND batches ${batch})
    list(GET members 0 first)
    list(FIND result ${PROJECT_SOURCE_DIR}/${first} at)
    list(INSERT result ${at} ${batch})
    foreach(relative IN LISTS members)
      list(REMOVE_ITEM result ${PROJECT_SOURCE_DIR}/${relative})
    endforeach()
  endforeach()

  # Batches of an earlier list that are gone would only mislead.
  file(GLOB stale ${dir}/*.cpp)
  if(batches)
    list(REMOVE_ITEM stale ${batches})
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${result} ${kept})
endfunction()
