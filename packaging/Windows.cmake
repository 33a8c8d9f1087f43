# Installation and the installer for Windows.
#
# The installed folder holds everything the two programs load, laid out as a
# Qt program on Windows expects it, so that they run with no environment
# variables set:
#   quintara.exe, quintara-report.exe
#   the Qt DLLs and the compiler's run-time DLLs beside them
#   platforms\, styles\, imageformats\   Qt's plugins, which Qt looks for in
#                                         folders of these names beside the program
# The installer is CPack's NSIS generator: cpack -G NSIS in the build folder
# gives Quintara-<version>-win64.exe.

install(TARGETS quintara quintara-report RUNTIME DESTINATION .)

# Qt, as the build found it. Core, Gui and Widgets are all the programs link.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> DESTINATION .)
# windows for the window; offscreen for quintara-report, which draws without
# one; the style that gives native controls their Windows look; and the image
# formats this Qt has as plugins (PNG is part of Qt itself).
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
        DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
install(FILES $<TARGET_FILE:Qt6::QICOPlugin> $<TARGET_FILE:Qt6::QGifPlugin> $<TARGET_FILE:Qt6::QJpegPlugin>
        DESTINATION imageformats)

# The compiler's run-time, which MinGW programs and Qt's DLLs load; taken from
# the compiler that built them, so that the two always match.
if(MINGW)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "The compiler does not know where its ${dll} is")
    endif()
    install(FILES ${path} DESTINATION .)
  endforeach()
endif()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME "Quintara-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quintara)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quintara)
set(CPACK_NSIS_PACKAGE_NAME Quintara)
set(CPACK_NSIS_DISPLAY_NAME Quintara)
# A 64-bit program: "Program Files", not "Program Files (x86)".
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/images/quintara.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/images/quintara.ico)
# Apps & features shows the program's own icon.
set(CPACK_NSIS_INSTALLED_ICON_NAME quintara.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# No license text ships, and CPack would otherwise show CMake's own.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# A second installation replaces the first instead of mixing with it.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The installer itself is a 64-bit program, like what it installs: NSIS
# makes 32-bit installers unless told otherwise.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The Start-menu entry, with the icon from quintara.exe; the uninstaller
# and its entry come with every CPack installer.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Quintara.lnk' '$INSTDIR\\\\quintara.exe' '' '$INSTDIR\\\\quintara.exe' 0")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Quintara.lnk'")

# The programs and DLLs come with their symbols; the installed copies need
# none, and the installer is half the size without them.
set(CPACK_STRIP_FILES ON)
if(CMAKE_STRIP)
  install(CODE "set(QUINTARA_STRIP \"${CMAKE_STRIP}\")")
  install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
      file(GLOB_RECURSE dlls "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
      foreach(dll IN LISTS dlls)
        execute_process(COMMAND "${QUINTARA_STRIP}" --strip-unneeded "${dll}" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()
  ]])
endif()
