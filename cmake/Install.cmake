# Installation: cmake --install BUILD --prefix DIR gives
#   lib/kordax-rarizu/     the program's folder: KordaxVuraza and rarizu, and
#                          kordax-web.so, the browser engine's part of the window
#   bin/                   links to both, for the PATH
#   share/kordax-rarizu/   the settings shipped with the program, copied to the
#                          user's settings folder at the first start
#   share/applications/, share/metainfo/, share/icons/hicolor/
#                          the desktop entry, its AppStream metadata and icons
# Ping and Trace may need cap_net_raw: installing as root grants it, anyone
# else is told the setcap line to run.
set(KORDAX_APP_ID org.kordax.rarizu)
set(KORDAX_PROGRAM_FOLDER lib/kordax-rarizu)
set(KORDAX_SETTINGS_FOLDER share/kordax-rarizu)

# Where the program finds its shipped settings, from its own folder.
file(RELATIVE_PATH _kordax_shipped "/prefix/${KORDAX_PROGRAM_FOLDER}" "/prefix/${KORDAX_SETTINGS_FOLDER}")
target_compile_definitions(platform PRIVATE KORDAX_SHIPPED_SETTINGS="${_kordax_shipped}/KordaxVuraza.cfg")

# The icon is drawn by the same code as the window icon, at every size a theme holds.
add_executable(make_app_icons tools/appicon/MakeAppIcons.cpp app/AppIcon.cpp)
target_include_directories(make_app_icons PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(make_app_icons PRIVATE Qt6::Gui)
kordax_strict(make_app_icons)
set(_kordax_icon_stamp ${CMAKE_BINARY_DIR}/icons/256x256/apps/${KORDAX_APP_ID}.png)
add_custom_command(OUTPUT ${_kordax_icon_stamp}
  COMMAND make_app_icons ${CMAKE_BINARY_DIR}/icons
  DEPENDS make_app_icons
  COMMENT "Drawing the desktop icons"
  VERBATIM)
add_custom_target(app_icons ALL DEPENDS ${_kordax_icon_stamp})

install(TARGETS KordaxVuraza rarizu RUNTIME DESTINATION ${KORDAX_PROGRAM_FOLDER})
install(TARGETS kordax_web LIBRARY DESTINATION ${KORDAX_PROGRAM_FOLDER})
install(FILES config/KordaxVuraza.cfg DESTINATION ${KORDAX_SETTINGS_FOLDER})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons/hicolor)
install(FILES app/install/${KORDAX_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Links, the desktop entry (which names the installed program by its path)
# and the capability are made at install time, when the prefix is known.
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(_programs \"\${_root}/${KORDAX_PROGRAM_FOLDER}\")
  file(MAKE_DIRECTORY \"\${_root}/bin\")
  foreach(_name KordaxVuraza rarizu)
    message(STATUS \"Installing: \${_root}/bin/\${_name}\")
    file(CREATE_LINK \"../${KORDAX_PROGRAM_FOLDER}/\${_name}\" \"\${_root}/bin/\${_name}\" SYMBOLIC)
  endforeach()

  file(READ \"${CMAKE_SOURCE_DIR}/app/install/${KORDAX_APP_ID}.desktop.in\" _entry)
  string(REPLACE \"@KORDAX_EXEC@\" \"\${CMAKE_INSTALL_PREFIX}/bin/KordaxVuraza\" _entry \"\${_entry}\")
  message(STATUS \"Installing: \${_root}/share/applications/${KORDAX_APP_ID}.desktop\")
  file(WRITE \"\${_root}/share/applications/${KORDAX_APP_ID}.desktop\" \"\${_entry}\")

  set(_setcap_line \"setcap cap_net_raw+p '\${_programs}/KordaxVuraza' cap_net_raw+p '\${_programs}/rarizu'\")
  execute_process(COMMAND id -u OUTPUT_VARIABLE _uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(_setcap setcap PATHS /usr/sbin /sbin)
  if(_uid STREQUAL \"0\" AND \"\$ENV{DESTDIR}\" STREQUAL \"\" AND _setcap)
    execute_process(COMMAND \${_setcap} cap_net_raw+p \"\${_programs}/KordaxVuraza\"
                            cap_net_raw+p \"\${_programs}/rarizu\"
                    RESULT_VARIABLE _granted)
    if(_granted EQUAL 0)
      message(STATUS \"Granted cap_net_raw+p to KordaxVuraza and rarizu (raw ICMP for Ping and Trace)\")
    else()
      message(WARNING \"Could not grant cap_net_raw; as root, run: \${_setcap_line}\")
    endif()
  else()
    message(STATUS \"Ping and Trace need cap_net_raw where ICMP datagram sockets are refused (net.ipv4.ping_group_range); as root, run:\\n  \${_setcap_line}\")
  endif()
")
