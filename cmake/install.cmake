# Installation (GNUInstallDirs), the Debian package (CPack) and the package check.
# `cmake --install build --prefix /usr` or `cd build && cpack -G DEB`.
include(GNUInstallDirs)
# Installing and packaging take the programs as built: cpack does not start a second build of
# everything (the package check runs beside the other tests).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(_pkg ${CMAKE_SOURCE_DIR}/packaging)

# The version the programs print with --version.
target_compile_definitions(tk_shared PRIVATE TK_VERZIO="${PROJECT_VERSION}")

# The user guide is also copied into the build tree, at the same place relative to the executables
# (build/app/../share/tallerkert/help), so an uninstalled build finds it the same way.
file(GLOB _sugo CONFIGURE_DEPENDS ${_pkg}/help/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/share/tallerkert/help.stamp
                   COMMAND ${CMAKE_COMMAND} -E remove_directory ${CMAKE_BINARY_DIR}/share/tallerkert/help
                   COMMAND ${CMAKE_COMMAND} -E copy_directory ${_pkg}/help ${CMAKE_BINARY_DIR}/share/tallerkert/help
                   COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/share/tallerkert/help.stamp
                   DEPENDS ${_sugo}
                   COMMENT "Copying the user guide into the build tree")
add_custom_target(tk_sugo_masolat ALL DEPENDS ${CMAKE_BINARY_DIR}/share/tallerkert/help.stamp)

# Manual pages, compressed as Debian keeps them.
set(_manok)
foreach(_man TallerKert.1 Tallerkert_Upd.1 hu/TallerKert.1 hu/Tallerkert_Upd.1)
    set(_ki ${CMAKE_BINARY_DIR}/man/${_man}.gz)
    get_filename_component(_kimappa ${_ki} DIRECTORY)
    add_custom_command(OUTPUT ${_ki}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${_kimappa}
                       COMMAND gzip -9nc ${_pkg}/man/${_man} > ${_ki}
                       DEPENDS ${_pkg}/man/${_man}
                       VERBATIM)
    list(APPEND _manok ${_ki})
endforeach()
add_custom_target(tk_manok ALL DEPENDS ${_manok})

install(TARGETS TallerKert Tallerkert_Upd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${_pkg}/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tallerkert/help)
install(DIRECTORY ${_pkg}/screenshots/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tallerkert/screenshots)
install(FILES ${_pkg}/tallerkert.desktop ${_pkg}/tallerkert-upd.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/hu.kektoll.tallerkert.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_m 16 22 24 32 48 64 128 256)
    install(FILES ${_pkg}/icons/${_m}x${_m}/tallerkert.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_m}x${_m}/apps)
endforeach()
install(FILES ${_pkg}/icons/tallerkert.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/man/TallerKert.1.gz ${CMAKE_BINARY_DIR}/man/Tallerkert_Upd.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/man/hu/TallerKert.1.gz ${CMAKE_BINARY_DIR}/man/hu/Tallerkert_Upd.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/hu/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallerkert)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kéktoll")
set(CPACK_PACKAGE_CONTACT "Kéktoll <tallerkert@kektoll.hu>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "household cash book with payment slips and loans")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kektoll.hu/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the SQLite driver of Qt SQL and the
# Hungarian translation of Qt's own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, tango-icon-theme, fonts-dejavu-core")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TallerKert keeps the cash book of a household: cash boxes, dated income and
expense rows with their running balance, recurring items, monthly payment
slips with an overdue reminder, money lent and borrowed with repayments,
reports with preview, charts, and exports to CSV, spreadsheet and HTML.

The user interface and the offline user guide are Hungarian. The package
also holds the maintenance tool Tallerkert_Upd, which upgrades and re-indexes
data folders made by older versions.")
include(CPack)

# The package check: install into a temporary root with DESTDIR, validate what a packager validates,
# build the .deb and run the installed programs.
add_test(NAME tst_csomag COMMAND bash ${CMAKE_SOURCE_DIR}/tests/csomag.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(tst_csomag PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The help test also runs the real program's --version.
if(TARGET tst_sugo)
    target_compile_definitions(tst_sugo PRIVATE TK_APP_PROGRAM="$<TARGET_FILE:TallerKert>")
    add_dependencies(tst_sugo TallerKert tk_sugo_masolat)
endif()
