# What runs the exporter (rarizu serve) and reads it, installed beside the programs:
#   lib/systemd/user/rarizu-serve.service   the user unit (systemctl --user enable --now rarizu-serve)
#   share/doc/kordax-rarizu/contrib/        the scrape configuration and alert rules for Prometheus,
#                                           the Grafana dashboard and their README
# The unit names the installed rarizu by its path, made at install time when the prefix is known
# (/usr/bin/rarizu in the Debian package).
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(READ \"${CMAKE_SOURCE_DIR}/app/install/rarizu-serve.service\" _unit)
  string(REPLACE \"/usr/bin/rarizu\" \"\${CMAKE_INSTALL_PREFIX}/bin/rarizu\" _unit \"\${_unit}\")
  message(STATUS \"Installing: \${_root}/lib/systemd/user/rarizu-serve.service\")
  file(WRITE \"\${_root}/lib/systemd/user/rarizu-serve.service\" \"\${_unit}\")
")
install(DIRECTORY contrib/ DESTINATION share/doc/kordax-rarizu/contrib)
