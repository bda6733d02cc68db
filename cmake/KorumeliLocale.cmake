# The translations: every po/<language>.po compiled by msgfmt into the build tree's
# locale/<language>/LC_MESSAGES/korumeli.mo, where the game finds them before it is
# installed (the install copies them to share/locale). msgfmt --check refuses a
# catalogue whose printf formats do not match their Japanese texts.
find_program(KORUMELI_MSGFMT msgfmt REQUIRED)
file(GLOB _po_files CONFIGURE_DEPENDS ${KORUMELI_ROOT}/po/*.po)
set(_mo_files)
foreach(_po ${_po_files})
  get_filename_component(_language ${_po} NAME_WE)
  set(_mo ${KORUMELI_BUILD_LOCALE_DIR}/${_language}/LC_MESSAGES/korumeli.mo)
  add_custom_command(
    OUTPUT ${_mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORUMELI_BUILD_LOCALE_DIR}/${_language}/LC_MESSAGES
    COMMAND ${KORUMELI_MSGFMT} --check --output-file=${_mo} ${_po}
    DEPENDS ${_po}
    COMMENT "Compiling the ${_language} translation"
    VERBATIM)
  list(APPEND _mo_files ${_mo})
endforeach()
add_custom_target(korumeli_locale ALL DEPENDS ${_mo_files})
add_dependencies(korumeli korumeli_locale)
