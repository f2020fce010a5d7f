# The Debian package, built by scripts/package with `cpack -G DEB`: siren-city_<version>_<arch>.deb
# with what `cmake --install` puts in place under /usr.
set(CPACK_PACKAGE_NAME siren-city)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Siren City developers <developers@sirencity.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down car chase with the police on your tail")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Siren City is a single-player car chase through a city seen from above. You
drive an armed car with two sticks: one gives the direction to drive in, the
other fires the roof turret, which aims by itself at the nearest police or
enemy car.
.
Police cars ram you, more of them with every level, and from level 3 a
helicopter joins the hunt. In Search and Destroy you track down one marked
enemy car after another; in Survival you hold out for as long as you can.
Wrecked police cars pay coins, which buy new cars in the garage. The game
speaks twelve languages and plays with a keyboard, a mouse, a gamepad or a
touch screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, as dpkg-shlibdeps finds them, and what it opens at run time
# without linking it: the fonts of the twelve languages and an OpenGL driver.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, libgl1")
include(CPack)
