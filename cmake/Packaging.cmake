# Installation and the two Debian packages, `cpack -G DEB` in a build folder:
#   soranotama     the game: its program in <prefix>/games, its assets in <prefix>/share/sorano
#                  (where it looks for them beside its program), the desktop entry, the icon;
#                  its fonts are links to the files of the Debian packages it depends on.
#   sorano-server  the backend: its program in <prefix>/sbin, the console, systemd units, the
#                  settings file, the nginx template and the backup script; maintainer scripts
#                  make its system user and data folder.
# `cmake --install` of one component: --component game or --component server. With the prefix
# /usr (a package), the settings go to /etc and the units to /lib/systemd/system; under any
# other prefix they stay inside it.
include(GNUInstallDirs)
# Installing (and cpack) takes what is built and builds nothing: a package needs only the game,
# the server and the content, never every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(SORANO_GAME_BINDIR "games" CACHE STRING "the game's program folder under the prefix")
set(SORANO_PACKAGE_VERSION "${PROJECT_VERSION}")

# Debian's documentation files, compressed as it asks (gzip -9n: no name, no time inside).
set(doc_out "${CMAKE_BINARY_DIR}/package-docs")
file(MAKE_DIRECTORY "${doc_out}")
function(sorano_gzip source out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${out}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
endfunction()
function(sorano_package_docs package summary)
  set(PACKAGE ${package})
  set(VERSION ${SORANO_PACKAGE_VERSION})
  set(SUMMARY "${summary}")
  configure_file("${CMAKE_SOURCE_DIR}/deploy/debian/copyright.in" "${doc_out}/${package}/copyright" @ONLY)
  configure_file("${CMAKE_SOURCE_DIR}/deploy/debian/changelog.in" "${doc_out}/${package}/changelog" @ONLY)
  sorano_gzip("${doc_out}/${package}/changelog" "${doc_out}/${package}/changelog.gz")
endfunction()
sorano_package_docs(soranotama "the game")
sorano_package_docs(sorano-server "the online backend")
sorano_gzip("${CMAKE_SOURCE_DIR}/docs/man/sorano.6" "${doc_out}/sorano.6.gz")
sorano_gzip("${CMAKE_SOURCE_DIR}/docs/man/sorano-server.8" "${doc_out}/sorano-server.8.gz")

# The game.
install(TARGETS sorano RUNTIME DESTINATION ${SORANO_GAME_BINDIR} COMPONENT game)
install(DIRECTORY "${SORANO_ASSET_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/sorano/assets COMPONENT game
        PATTERN "Font" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/assets/desktop/soranotama.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES "${SORANO_ASSET_DIR}/Image/UI/icon.png" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME soranotama.png COMPONENT game)
install(FILES "${doc_out}/sorano.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES "${doc_out}/soranotama/copyright" "${doc_out}/soranotama/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/soranotama COMPONENT game)
# The fonts: links to the system's files (relative within /usr, as Debian wants them).
# The same files that tools/CMakeLists.txt copies into the build's asset folder.
if(DEFINED CACHE{SORANO_FONT_DIR} AND DEFINED CACHE{SORANO_FALLBACK_FONT_DIR} AND DEFINED CACHE{SORANO_WIDE_FONT})
  set(links "Mplus1-Bold.otf=${SORANO_FONT_DIR}/Mplus1-Bold.otf" "Mplus1-Regular.otf=${SORANO_FONT_DIR}/Mplus1-Regular.otf"
            "Fallback-DejaVuSans-Bold.ttf=${SORANO_FALLBACK_FONT_DIR}/DejaVuSans-Bold.ttf"
            "Fallback-DejaVuSans.ttf=${SORANO_FALLBACK_FONT_DIR}/DejaVuSans.ttf" "Wide-IPAGothic.ttf=${SORANO_WIDE_FONT}")
  install(CODE "
    set(font_dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/sorano/assets/Font\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${font_dir}\")
    foreach(pair IN ITEMS ${links})
      string(REPLACE \"=\" \";\" pair \"\${pair}\")
      list(GET pair 0 name)
      list(GET pair 1 target)
      if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        file(RELATIVE_PATH target \"\${font_dir}\" \"\${target}\")
      endif()
      message(STATUS \"Linking: \$ENV{DESTDIR}\${font_dir}/\${name} -> \${target}\")
      file(REMOVE \"\$ENV{DESTDIR}\${font_dir}/\${name}\")
      file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${font_dir}/\${name}\" SYMBOLIC)
    endforeach()" COMPONENT game)
else()
  install(DIRECTORY "${SORANO_ASSET_DIR}/Font" DESTINATION ${CMAKE_INSTALL_DATADIR}/sorano/assets COMPONENT game)
endif()

# The backend.
install(TARGETS sorano-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT server)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/server/console/" DESTINATION ${CMAKE_INSTALL_DATADIR}/sorano-server/console
        COMPONENT server)
install(FILES "${CMAKE_SOURCE_DIR}/deploy/nginx/sorano.conf.in" DESTINATION ${CMAKE_INSTALL_DATADIR}/sorano-server/nginx
        COMPONENT server)
install(PROGRAMS "${CMAKE_SOURCE_DIR}/scripts/backup.sh" DESTINATION ${CMAKE_INSTALL_DATADIR}/sorano-server
        COMPONENT server)
install(FILES "${doc_out}/sorano-server.8.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
install(FILES "${doc_out}/sorano-server/copyright" "${doc_out}/sorano-server/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sorano-server COMPONENT server)
# Settings and units: outside the prefix when it is /usr.
foreach(item "etc/sorano-server=deploy/sorano-server.conf" "lib/systemd/system=deploy/systemd/sorano-server.service"
             "lib/systemd/system=deploy/systemd/sorano-server@.service")
  string(REPLACE "=" ";" item "${item}")
  list(GET item 0 folder)
  list(GET item 1 file)
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(system_dir \"/${folder}\")
    else()
      set(system_dir \"\${CMAKE_INSTALL_PREFIX}/${folder}\")
    endif()
    # file(INSTALL) puts DESTDIR in front by itself.
    file(INSTALL DESTINATION \"\${system_dir}\" TYPE FILE FILES \"${CMAKE_SOURCE_DIR}/${file}\")"
    COMPONENT server)
endforeach()

set(CPACK_PACKAGE_NAME "soranotama")
set(CPACK_PACKAGE_VENDOR "Sorano Tama developers")
set(CPACK_PACKAGE_VERSION "${SORANO_PACKAGE_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sorano Tama developers <dev@soranotama.invalid>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME "soranotama")
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-mplus, fonts-dejavu-core, fonts-ipafont-gothic")
set(CPACK_DEBIAN_GAME_DESCRIPTION "portrait puzzle battler of merging balls
Sorano Tama (ソラノタマ): drop balls into a walled field; two equal balls
merge into the next size, and every merge fires shots at the monster of the
current floor. Climb floor after floor until your HP runs out. Daily and
all-time online boards, a save backup and a device transfer work with a
sorano-server backend; without one the game plays offline. All text in the
game is Japanese.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME "sorano-server")
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "nginx, sqlite3, postgresql-client")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/deploy/debian/sorano-server/postinst" "${CMAKE_SOURCE_DIR}/deploy/debian/sorano-server/prerm"
    "${CMAKE_SOURCE_DIR}/deploy/debian/sorano-server/postrm" "${CMAKE_SOURCE_DIR}/deploy/debian/sorano-server/conffiles")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "online backend of the game Sorano Tama
sorano-server keeps the accounts, daily and all-time boards, player data and
device transfers of Sorano Tama (ソラノタマ), with an operators' console. It
runs on SQLite, or as several processes on one PostgreSQL behind nginx with
TLS. The package brings its systemd units, a system user, its settings in
/etc/sorano-server, its data in /var/lib/sorano-server, an nginx template and
an online backup script.")
include(CPack)
