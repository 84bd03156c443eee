# Installation beside the programs (desktop entry, icon, AppStream metainfo, manual pages,
# Debian documentation) and the Debian package made by CPack. The programs' own install rules
# live with their targets.
include(GNUInstallDirs)

set(PELTARO_APP_ID org.peltaro.Peltaro)
set(PELTARO_PACKAGE_MAINTAINER "PELTARO developers <peltaro@example.org>" CACHE STRING
    "Maintainer of the Debian package")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)

configure_file(${packaging_dir}/${PELTARO_APP_ID}.metainfo.xml.in
               ${packaging_out}/${PELTARO_APP_ID}.metainfo.xml @ONLY)

install(FILES ${packaging_dir}/${PELTARO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${PELTARO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging_out}/${PELTARO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages, compressed as Debian's policy wants them (gzip -9n: no name, no time stamp, so
# the same page always gives the same bytes).
find_program(PELTARO_GZIP gzip REQUIRED)
set(compressed)
foreach(page peltaro_it.1 peltaro-cli.1)
    add_custom_command(OUTPUT ${packaging_out}/${page}.gz
        COMMAND ${PELTARO_GZIP} -9nc ${packaging_dir}/${page} > ${packaging_out}/${page}.gz
        DEPENDS ${packaging_dir}/${page} VERBATIM)
    list(APPEND compressed ${packaging_out}/${page}.gz)
    install(FILES ${packaging_out}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The Debian changelog of the package, with its date in the form the changelog wants.
execute_process(COMMAND date -R -u -d "${PELTARO_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE PELTARO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELTARO_PACKAGE_MAINTAINER}")
configure_file(${packaging_dir}/changelog.in ${packaging_out}/changelog @ONLY)
add_custom_command(OUTPUT ${packaging_out}/changelog.gz
    COMMAND ${PELTARO_GZIP} -9nc ${packaging_out}/changelog > ${packaging_out}/changelog.gz
    DEPENDS ${packaging_out}/changelog VERBATIM)
list(APPEND compressed ${packaging_out}/changelog.gz)
add_custom_target(peltaro_packaging_files ALL DEPENDS ${compressed})
install(FILES ${packaging_out}/changelog.gz ${packaging_dir}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in the build folder (scripts/package.sh builds it with
# Debian's hardening flags).
set(CPACK_PACKAGE_NAME peltaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "PELTARO developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test for dissociations in single-case studies")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the window system's platform plugins, Qt's
# Italian texts (buttons of the message boxes, the file and print dialogs), and the metric clone
# of Courier New that the printout and the results area use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation")
# CPack puts the summary above this long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"A calculator for single-case studies in neuropsychology, with an Italian
interface. From a control sample's means, standard deviations, correlation
and size on two tasks and one patient's two scores, it tests for a deficit
on each task, tests the discrepancy between the tasks, estimates how
abnormal each result is with 95% interval estimates and classifies the
pattern as a strong or classical dissociation, or neither.
.
The package holds the window program peltaro_it and the command-line
companion peltaro-cli, which runs the same analysis on one case or on every
row of a CSV file.")
include(CPack)
