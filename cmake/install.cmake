# Installing KORVANTH in the Debian games layout:
#   PREFIX/games/korvanth                  the launcher, a shell script
#   PREFIX/games/korvanth-relay            the relay for matches over the network
#   PREFIX/lib/games/korvanth/korvanth     the game
#   PREFIX/share/games/korvanth/assets/    its pictures, sounds and font
#   PREFIX/share/applications/, share/metainfo/, share/icons/hicolor/, share/man/man6/ and
#   share/doc/korvanth/ (the game's licence and the font's)
# `cmake --install BUILD --prefix DIR` installs; debian/ packs the same files (dpkg-buildpackage).

set(KORVANTH_LAUNCHER_DIR games)
set(KORVANTH_LAUNCHER_UP ..)  # from the launcher's folder back to the prefix
set(KORVANTH_GAME_DIR lib/games/korvanth)
set(KORVANTH_DATA_DIR share/games/korvanth)

set(dist_out ${CMAKE_CURRENT_BINARY_DIR}/dist)
configure_file(dist/korvanth.sh.in ${dist_out}/korvanth @ONLY)
configure_file(dist/korvanth.6.in ${dist_out}/korvanth.6 @ONLY)
configure_file(dist/korvanth-relay.6.in ${dist_out}/korvanth-relay.6 @ONLY)
configure_file(dist/org.korvanth.korvanth.metainfo.xml.in
  ${dist_out}/org.korvanth.korvanth.metainfo.xml @ONLY)

install(TARGETS korvanth RUNTIME DESTINATION ${KORVANTH_GAME_DIR})
install(PROGRAMS ${dist_out}/korvanth DESTINATION ${KORVANTH_LAUNCHER_DIR})
install(TARGETS korvanth-relay RUNTIME DESTINATION ${KORVANTH_LAUNCHER_DIR})
install(DIRECTORY assets DESTINATION ${KORVANTH_DATA_DIR})
install(FILES LICENSE assets/fonts/OFL.txt DESTINATION share/doc/korvanth)
install(FILES ${dist_out}/korvanth.6 ${dist_out}/korvanth-relay.6 DESTINATION share/man/man6)
install(FILES ${dist_out}/org.korvanth.korvanth.metainfo.xml DESTINATION share/metainfo)

# The icon: every size tools/make-assets rendered, and the drawing itself.
file(GLOB korvanth_icons CONFIGURE_DEPENDS dist/icons/korvanth-*.png)
foreach(icon ${korvanth_icons})
  string(REGEX REPLACE ".*korvanth-([0-9]+)\\.png$" "\\1" size ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME korvanth.png)
endforeach()
install(FILES art/icon.svg DESTINATION share/icons/hicolor/scalable/apps RENAME korvanth.svg)

# The menu's command names the launcher by its full path, which only the install knows (the
# prefix given to `cmake --install`, /usr in the package). A path that a desktop entry could
# only name with quoting falls back to the bare command, found through PATH.
install(CODE "
  set(launcher \"\${CMAKE_INSTALL_PREFIX}/${KORVANTH_LAUNCHER_DIR}/korvanth\")
  if(NOT launcher MATCHES \"^/[A-Za-z0-9/._+-]+$\")
    message(WARNING \"the desktop entry runs 'korvanth' through PATH: \${launcher} needs quoting\")
    set(launcher korvanth)
  endif()
  file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/dist/korvanth.desktop.in\" entry)
  string(REPLACE \"@KORVANTH_LAUNCHER@\" \"\${launcher}\" entry \"\${entry}\")
  file(WRITE \"${dist_out}/korvanth.desktop\" \"\${entry}\")
")
install(FILES ${dist_out}/korvanth.desktop DESTINATION share/applications)
