# `cmake --install` (and `make install`) lays out the tree that the build
# stages in ORVANE_STAGE_DIR, file for file: the stage is copied as it is,
# links included, except the desktop entries, which are written anew for the
# installed paths.
include(${CMAKE_CURRENT_LIST_DIR}/orvane_desktop_entries.cmake)
orvane_desktop_entries(${ORVANE_STAGE_DIR} ${ORVANE_STAGE_DIR})
install(DIRECTORY ${ORVANE_STAGE_DIR}/ DESTINATION . USE_SOURCE_PERMISSIONS
  REGEX "/dev\\.orvane\\.Orvane(\\.DockTile)?\\.desktop$" EXCLUDE)
install(CODE "include(\"${CMAKE_CURRENT_LIST_DIR}/orvane_desktop_entries.cmake\")
orvane_install_desktop_entries(\"${CMAKE_BINARY_DIR}/installed-entries\")")

# The installed tree, checked as a desktop and a terminal read it.
# Its window runs on the display tests' session bus, which starts none of the
# desktop's portals: a portal's helpers outlive the bus and would hold the
# output open.
add_test(NAME orvane_install_tree COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/orvane_install_test.sh
  ${CMAKE_BINARY_DIR} ${ORVANE_STAGE_DIR} ${ORVANE_DISPLAY_TEST_BUS})
set_tests_properties(orvane_install_tree PROPERTIES TIMEOUT 300)
