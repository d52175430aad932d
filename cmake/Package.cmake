# The Debian package: `cpack -G DEB` in the build folder. Libraries are found by dpkg-shlibdeps;
# what the program loads at run time without linking it is declared by hand: the Wayland platform
# plugin (the X11 one comes with libqt6gui6) and a Japanese gothic font that the designed font
# maps to. Recommended: xdg-utils, through which a click on the logo opens the web page, and
# Qt's translations, which put Qt's own dialogs in Japanese. Suggested: an input method's
# frontend for Qt 6, without which no Japanese can be typed.
set(CPACK_PACKAGE_NAME brenmarwhois)
set(CPACK_PACKAGE_VENDOR "Brenmar Project")
set(CPACK_PACKAGE_CONTACT "BrenmarWhois developers <dev@brenmar.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The first packaging of this version; resources/debian/changelog names the same.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "whois client with a Japanese user interface")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://brenmar.example.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, fonts-ipafont-gothic | fonts-noto-cjk, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6 | ibus")
# The long description below the summary line; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "BrenmarWhois sends a query to a whois server on TCP port 43 and shows the
reply line by line while it arrives, with ISO-2022-JP text turned into
readable Japanese. The user's server list is kept in the user's configuration
folder.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The files every Debian package carries in its documentation folder, and the manual page.
set(docs share/doc/${CPACK_PACKAGE_NAME})
set(changelog ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/resources/debian/changelog > ${changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${docs})
# The manual page in English and in Japanese.
set(manuals)
foreach(language en ja)
    if(language STREQUAL en)
        set(source resources/debian/BrenmarWhois.1)
        set(folder share/man/man1)
    else()
        set(source resources/debian/${language}/BrenmarWhois.1)
        set(folder share/man/${language}/man1)
    endif()
    set(manual ${PROJECT_BINARY_DIR}/man-${language}/BrenmarWhois.1.gz)
    add_custom_command(OUTPUT ${manual}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man-${language}
                       COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${manual}
                       DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND manuals ${manual})
    install(FILES ${manual} DESTINATION ${folder})
endforeach()
add_custom_target(manual_page ALL DEPENDS ${manuals})

include(CPack)
