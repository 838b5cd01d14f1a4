# The Debian package: `cpack -G DEB` in the build folder, or
# `cmake --workflow --preset package`, gives minutemark_VERSION_ARCH.deb with
# what `cmake --install` installs, under /usr. The DOS program is not in it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME minutemark)
set(CPACK_PACKAGE_VENDOR "minutemark")
set(CPACK_PACKAGE_CONTACT "The minutemark developers <minutemark@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "long-wave time codes (DCF77, MSF, WWVB, JJY) from the PC clock for radio clocks")
set(CPACK_PACKAGE_DESCRIPTION
    "minutemark sends the time code of a long-wave time signal - DCF77 (Germany), MSF (UK),
WWVB (USA) or JJY (Japan) - from the local clock as reductions of the carrier on an
output, for setting and testing radio clocks, receivers and decoders without reception:
the data lines of a parallel port, a serial port's modem lines, a GPIO line, a sound
card playing the carrier, or a WAV file and a VCD trace. It shows the frame being sent
in the terminal, or logs one line per minute, and tells whether the system clock is
synchronised. A systemd service runs it from boot.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # minutemark_0.1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages, found by dpkg-shlibdeps from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside them: the zones and the leap-second list the program reads.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tzdata")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, gpiod, alsa-utils, sigrok-cli, gtkwave")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/prerm
    ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# cpack installs what is built; it does not build (so that the package test
# can run beside the other tests without touching the build).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
