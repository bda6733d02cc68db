# The install target (`cmake --install BUILD --prefix P`): the game in P/bin, its launcher
# and icon where desktops look (XDG), and its data in P/share/korumeli, which the game finds
# from its own folder (DataLocation), so any prefix works. Build first: the data is made by
# the build.
set(KORUMELI_INSTALL_DATA_DIR share/korumeli)  # the game looks for ../share/korumeli beside bin/

install(TARGETS korumeli RUNTIME DESTINATION bin)
install(FILES ${KORUMELI_ROOT}/config/korumeli.desktop DESTINATION share/applications)
install(DIRECTORY ${KORUMELI_BUILD_ICONS_DIR}/ DESTINATION share/icons)
# The generated resources first, then the hand-written ones, which win as they do on the
# build tree's search path.
install(DIRECTORY ${KORUMELI_BUILD_RESOURCES_DIR}/ DESTINATION ${KORUMELI_INSTALL_DATA_DIR}/Resources)
install(DIRECTORY ${KORUMELI_ROOT}/Resources/ DESTINATION ${KORUMELI_INSTALL_DATA_DIR}/Resources)
install(DIRECTORY ${KORUMELI_BUILD_CONTENT_DIR}/ DESTINATION ${KORUMELI_INSTALL_DATA_DIR}/content)
