# Installing Quorvel as a desktop program and packaging it for Debian: the
# program in bin/, its menu entry, icons and AppStream metadata, and a .deb
# built by CPack. Included from the top-level CMakeLists.txt after the
# targets exist.

set(QUORVEL_APP_ID "com.example.quorvel" CACHE STRING
    "Reverse-DNS name of the desktop entry, the icon and the AppStream id")
set(QUORVEL_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX licence expression of Quorvel, for the metadata and the package")
set(QUORVEL_MAINTAINER "The Quorvel developers <quorvel@example.com>" CACHE
    STRING "Maintainer of the Debian package")
set(QUORVEL_SCREENSHOT_URL "${QUORVEL_HOME_PAGE}docs/main-window.png" CACHE
    STRING "Where the AppStream screenshot (docs/main-window.png) is published")
# The date of this version's release, for the metadata and the changelog.
set(QUORVEL_RELEASE_DATE "2026-12-18")
set(QUORVEL_RELEASE_DATE_RFC2822 "Fri, 18 Dec 2026 00:00:00 +0000")

if(NOT TARGET quorvel)
  return()
endif()

# Desktops match the running window to its menu entry by this name.
target_compile_definitions(quorvel PRIVATE QUORVEL_APP_ID="${QUORVEL_APP_ID}")

if(WIN32)
  return()
endif()

include(GNUInstallDirs)
find_package(Qt6 REQUIRED COMPONENTS Svg)

set(_desktop_dir ${CMAKE_CURRENT_BINARY_DIR}/desktop)
set(_packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(${_packaging}/desktop-entry.desktop.in
               ${_desktop_dir}/${QUORVEL_APP_ID}.desktop @ONLY)
configure_file(${_packaging}/metainfo.xml.in
               ${_desktop_dir}/${QUORVEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_desktop_dir}/${QUORVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_desktop_dir}/${QUORVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The menu's icons are drawn by the code that draws the window's icon: an
# SVG and a PNG of each of these sizes.
set(QUORVEL_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(quorvel-render-icons
               ${PROJECT_SOURCE_DIR}/tools/icons/render_icons.cpp)
target_link_libraries(quorvel-render-icons PRIVATE quorvel_view Qt6::Svg
                                                   quorvel_options)
set(_icons ${_desktop_dir}/icons/hicolor)
add_custom_command(
  OUTPUT ${_icons}/scalable/apps/${QUORVEL_APP_ID}.svg
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_icons}
  COMMAND quorvel-render-icons ${_icons} ${QUORVEL_APP_ID} ${QUORVEL_ICON_SIZES}
  DEPENDS quorvel-render-icons
  COMMENT "Drawing the menu icons")
add_custom_target(quorvel-icons ALL
                  DEPENDS ${_icons}/scalable/apps/${QUORVEL_APP_ID}.svg)
install(DIRECTORY ${_icons} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page, and the changelog and copyright file Debian wants with
# every package.
configure_file(${_packaging}/quorvel.1.in ${_desktop_dir}/quorvel.1 @ONLY)
configure_file(${_packaging}/changelog.in ${_desktop_dir}/changelog @ONLY)
configure_file(${_packaging}/copyright.in ${_desktop_dir}/copyright @ONLY)
foreach(_page quorvel.1 changelog)
  add_custom_command(
    OUTPUT ${_desktop_dir}/${_page}.gz
    COMMAND gzip -9nc ${_desktop_dir}/${_page} > ${_desktop_dir}/${_page}.gz
    DEPENDS ${_desktop_dir}/${_page})
endforeach()
add_custom_target(quorvel-docs ALL DEPENDS ${_desktop_dir}/quorvel.1.gz
                                           ${_desktop_dir}/changelog.gz)
install(FILES ${_desktop_dir}/quorvel.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_desktop_dir}/changelog.gz ${_desktop_dir}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)

# What scripts/check-package.sh looks for in the package.
list(JOIN QUORVEL_ICON_SIZES " " QUORVEL_ICON_SIZE_WORDS)
configure_file(${_packaging}/package-facts.sh.in
               ${CMAKE_BINARY_DIR}/package-facts.sh @ONLY)

# The Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "free space on a car-navigation storage card")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvel frees space on the storage card of a car-navigation device
running the Kailide (凯立德) navigation software. The user points it at
the install directory, ticks the data that can go (province maps, city
transit data, real-scene images, side files) and runs. Quorvel never
edits or deletes a map file: it moves the chosen files into a backup
directory beside the install directory, from where they can be moved
back by hand.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVEL_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's captions need a CJK Song/Ming font; Qt's own Chinese texts
# (the OK button, the folder dialog) come with its translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
