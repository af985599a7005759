# The desktop entries start the programs by the paths they are installed at:
# the stage's at build time, the prefix's once installed. Exec quotes the
# path; characters the quoting would have to escape are refused rather than
# escaped.
set(ORVANE_DESKTOP_ENTRY_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)

#   orvane_desktop_entries(<tree the entries go into> <prefix the programs are installed at>)
function(orvane_desktop_entries root prefix)
  set(orvane_path ${prefix}/bin/orvane)
  set(dock_tile_path ${prefix}/libexec/orvane/orvane-dock-tile)
  if("${orvane_path}${dock_tile_path}" MATCHES "[\"`$\\\\%\n]")
    message(FATAL_ERROR "The folder ${prefix} holds a character a desktop entry cannot quote.")
  endif()
  set(ORVANE_EXEC "\"${orvane_path}\"")
  set(DOCK_TILE_EXEC "\"${dock_tile_path}\"")
  configure_file(${ORVANE_DESKTOP_ENTRY_SOURCE_DIR}/OrvaneApp/Resources/dev.orvane.Orvane.desktop.in
    ${root}/share/applications/dev.orvane.Orvane.desktop @ONLY)
  configure_file(${ORVANE_DESKTOP_ENTRY_SOURCE_DIR}/dock-tile-plugin/dev.orvane.Orvane.DockTile.desktop.in
    ${root}/etc/xdg/autostart/dev.orvane.Orvane.DockTile.desktop @ONLY)
endfunction()

# At install time: the entries for CMAKE_INSTALL_PREFIX, written into
# `scratch` and installed from there (DESTDIR applies).
function(orvane_install_desktop_entries scratch)
  orvane_desktop_entries(${scratch} ${CMAKE_INSTALL_PREFIX})
  file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/share/applications TYPE FILE
    FILES ${scratch}/share/applications/dev.orvane.Orvane.desktop)
  file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart TYPE FILE
    FILES ${scratch}/etc/xdg/autostart/dev.orvane.Orvane.DockTile.desktop)
endfunction()
