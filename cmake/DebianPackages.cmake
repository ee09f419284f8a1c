# The Debian packages (CPack, DEB generator):  cmake --build build --target package
#
#   ocean-optics-suite      the command lines orvel and pallix with their phaseFunction/
#                           data, manual pages and bash completions; no Qt
#   ocean-optics-suite-gui  the window programs OrvelWin and PallixWin32 with their
#                           data, desktop entries, icons and AppStream metainfo; depends
#                           on the command-line package of the same version
#
# Dependencies on shared libraries are found by dpkg-shlibdeps. The programs are
# stripped; packaging/PackagePreBuild.cmake compresses the manual pages and adds each
# package's copyright and changelog, as Debian's policy asks, before the packages are
# made, so that `cmake --install` stays as it is.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Ocean optics suite developers")
set(CPACK_PACKAGE_CONTACT "Ocean optics suite developers <suite@oceanopticssuite.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMMANDLINES_PACKAGE_NAME ocean-optics-suite)
set(CPACK_DEBIAN_WINDOWS_PACKAGE_NAME ocean-optics-suite-gui)
set(CPACK_DEBIAN_WINDOWS_PACKAGE_DEPENDS "${CPACK_DEBIAN_COMMANDLINES_PACKAGE_NAME} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_COMMANDLINES_DESCRIPTION
  "Monte Carlo simulators of ocean optics (command lines)
Orvel predicts how well a submerged disk or sphere can be seen through natural
water, from arrays of radiance and irradiance sensors lit by sun and sky
through a flat sea surface. Pallix simulates a two-channel in-water instrument
(an absorption and a backward-scattering channel), its calibration and sweeps
over the single-scattering albedo.

This package holds the command lines orvel and pallix, which write every result
with its standard error as tab-separated tables and as NetCDF.")
set(CPACK_DEBIAN_WINDOWS_DESCRIPTION
  "Monte Carlo simulators of ocean optics (window programs)
Orvel predicts how well a submerged disk or sphere can be seen through natural
water; Pallix simulates a two-channel in-water absorption and backscattering
instrument.

This package holds their window programs, OrvelWin and PallixWin32 (Qt 6).")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/PackagePreBuild.cmake)
set(CPACK_SUITE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(CPACK_SUITE_PACKAGE_NAMES
  "COMMANDLINES=${CPACK_DEBIAN_COMMANDLINES_PACKAGE_NAME};WINDOWS=${CPACK_DEBIAN_WINDOWS_PACKAGE_NAME}")

include(CPack)
cpack_add_component_group(commandlines)
cpack_add_component_group(windows)
cpack_add_component(orvel GROUP commandlines)
cpack_add_component(pallix GROUP commandlines)
if(SUITE_BUILD_UI)
  cpack_add_component(OrvelWin GROUP windows)
  cpack_add_component(PallixWin32 GROUP windows)
endif()
