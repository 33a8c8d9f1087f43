# Installation and the Debian package.
#
# `cmake --install` lays Quintara out the way a desktop application lives on
# a Debian system (programs, menu entry, AppStream metadata, hicolor icons,
# man pages, documentation), and CPack's DEB generator packs that same tree.

# One application id names the menu entry, the metadata and the icon, so
# that software centres and desktops tie the three together.
set(QUINTARA_APP_ID com.quintara.Quintara)
set(QUINTARA_LINUX_DIR ${CMAKE_CURRENT_SOURCE_DIR}/linux)
set(QUINTARA_IMAGES_DIR ${PROJECT_SOURCE_DIR}/resources/images)
# Debian wants the documentation under the package's name, which is
# lower case where the project's name is not.
set(QUINTARA_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

# The man pages, the changelog and the metadata name the version: they are
# templates, filled in from project().
foreach(source IN ITEMS quintara.1 quintara-report.1 changelog ${QUINTARA_APP_ID}.metainfo.xml)
  configure_file(${QUINTARA_LINUX_DIR}/${source}.in ${CMAKE_CURRENT_BINARY_DIR}/${source} @ONLY)
endforeach()

# Folders created by the installation get the usual modes whatever the
# umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quintara quintara-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${QUINTARA_LINUX_DIR}/${QUINTARA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QUINTARA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The 32 px image keeps its old name: the window loads it from the resources.
foreach(size IN ITEMS 16 32 48 64 128 256)
  if(size EQUAL 32)
    set(image ${QUINTARA_IMAGES_DIR}/quintara.png)
  else()
    set(image ${QUINTARA_IMAGES_DIR}/quintara-${size}.png)
  endif()
  install(FILES ${image}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${QUINTARA_APP_ID}.png)
endforeach()
install(FILES ${QUINTARA_IMAGES_DIR}/quintara.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUINTARA_APP_ID}.svg)

# Man pages and the changelog are installed compressed, as Debian keeps them;
# -n leaves name and time out, so the same text always gives the same bytes.
find_program(QUINTARA_GZIP gzip REQUIRED)
set(QUINTARA_COMPRESSED)
foreach(source IN ITEMS quintara.1 quintara-report.1 changelog)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${source}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND sh -c "\"$1\" -9 -n -c \"$2\" > \"$3\"" sh ${QUINTARA_GZIP} ${CMAKE_CURRENT_BINARY_DIR}/${source} ${compressed}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND QUINTARA_COMPRESSED ${compressed})
endforeach()
add_custom_target(quintara_compressed_docs ALL DEPENDS ${QUINTARA_COMPRESSED})

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quintara.1.gz ${CMAKE_CURRENT_BINARY_DIR}/quintara-report.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${QUINTARA_LINUX_DIR}/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${QUINTARA_PACKAGE_DOCDIR})

# The Debian package: quintara_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quintara <maintainers@quintara.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The machine writes one text log per run: the start date and time, the
preparation's name, then one record per second with the run state, the
phase, the measured temperature, the set point and the heater state.
Quintara opens such a log and shows a chart of the run and a grid of every
record, with over-temperature records coloured by how far they are above
the set point. Print writes the chart and a coloured table of all records as
an HTML report and opens it in the web browser.
.
The quintara-report command writes the same report without a window.")
# Qt, libcrypto (libssl3) and the C++ runtime are found from the programs
# themselves; what they load at run time is not. Without the platform plugins the window cannot
# open. The layout is made for Tahoma, which Debian does not have: Liberation
# Sans is the stand-in of the same width, DejaVu Sans the last resort.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
