# A Debian package: cmake --build BUILD --target package leaves
# kordax-rarizu_<version>_<arch>.deb in BUILD, made from the install tree
# with the prefix /usr (Install.cmake), plus the man pages, the shell
# completions and the files Debian asks of every package.

# Man pages from the programs' own help, when help2man is there (a packager's
# machine has it; a user's build does without).
find_program(KORDAX_HELP2MAN help2man)
if(KORDAX_HELP2MAN)
  set(_kordax_man ${CMAKE_BINARY_DIR}/man)
  set(_kordax_man_pages)
  foreach(_program KordaxVuraza rarizu)
    if(_program STREQUAL "rarizu")
      set(_summary "measure Kordax game servers from the command line")
    else()
      set(_summary "keep lists of Kordax game servers and see which answer fast")
    endif()
    add_custom_command(OUTPUT ${_kordax_man}/${_program}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_kordax_man}
      COMMAND ${KORDAX_HELP2MAN} --no-info --no-discard-stderr --section 1 --name ${_summary}
              --output ${_kordax_man}/${_program}.1 $<TARGET_FILE:${_program}>
      COMMAND gzip -9nf ${_kordax_man}/${_program}.1
      DEPENDS ${_program}
      COMMENT "Writing the man page of ${_program}"
      VERBATIM)
    list(APPEND _kordax_man_pages ${_kordax_man}/${_program}.1.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${_kordax_man_pages})
  install(FILES ${_kordax_man_pages} DESTINATION share/man/man1)
else()
  message(STATUS "help2man not found: no man pages (Debian package help2man)")
endif()

install(FILES app/cli/completions/rarizu.bash DESTINATION share/bash-completion/completions RENAME rarizu)
install(FILES app/cli/completions/_rarizu DESTINATION share/zsh/vendor-completions)
install(FILES app/cli/completions/rarizu.fish DESTINATION share/fish/vendor_completions.d)

# What Debian asks of every package: the copyright and a compressed changelog.
set(_kordax_changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${_kordax_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND sh -c "gzip -9nc '${CMAKE_SOURCE_DIR}/app/install/debian/changelog' > '${_kordax_changelog}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/app/install/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${_kordax_changelog})
install(FILES app/install/debian/copyright ${_kordax_changelog} DESTINATION share/doc/kordax-rarizu)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kordax-rarizu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kordax Rarizu developers")
set(CPACK_PACKAGE_CONTACT "Kordax Rarizu developers <developers@kordax-rarizu.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lists of Kordax game servers, measured by ICMP and the game's query")
set(CPACK_PACKAGE_DESCRIPTION
    "Kordax Rarizu keeps named lists of servers of the networked game Kordax and
measures each one by a series of ICMP echo requests and by the game's own
query (name, players, game type, version). Rows turn green, yellow or red
against the user's thresholds; the game network's web lobby sits in the same
window, and a click on a room's join link adds that server to the list.
.
The command-line tool rarizu runs the same measurements without a display.")
# The DEB generator installs with DESTDIR set and this prefix: the desktop
# entry names /usr/bin/KordaxVuraza, and no capability is granted while
# packaging (the postinst decides on the user's machine).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# setcap for the postinst; the CA store for https update sites; Qt's own
# texts (standard buttons) in the languages the window speaks.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/app/install/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
