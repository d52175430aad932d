cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/InstallBuild.cmake)
# The one check of the installed layout: that a desktop finds the program (the desktop entry
# names the installed executable and an installed icon, the icon comes in every size, the
# AppStream metadata is there), that bin/ leads to the executable in its own folder, where its
# files live (the starter server list in its form, the mark of an installed copy), and that the
# documents and manual pages are there.
# Either BUILD_DIR and WORK_DIR: installs that build under a prefix of its own in WORK_DIR and
# checks it; or TREE and INSTALLED_PREFIX: checks a tree already installed (an unpacked package)
# whose files name INSTALLED_PREFIX as where they are installed.
if(DEFINED TREE)
    set(prefix "${TREE}")
else()
    set(prefix "${WORK_DIR}/prefix with space")
    set(INSTALLED_PREFIX "${prefix}")
    install_build("${prefix}")
endif()
set(id com.example.brenmar.BrenmarWhois)

set(entry "${prefix}/share/applications/${id}.desktop")
file(STRINGS "${entry}" lines)
foreach(expected "[Desktop Entry]" "Type=Application" "Name=BrenmarWhois" "Icon=brenmarwhois"
                 "Exec=\"${INSTALLED_PREFIX}/bin/BrenmarWhois\"" "Terminal=false" "Categories=Network;")
    if(NOT expected IN_LIST lines)
        message(FATAL_ERROR "${entry} lacks the line: ${expected}")
    endif()
endforeach()
if(NOT EXISTS "${prefix}/lib/brenmarwhois/BrenmarWhois"
   OR IS_SYMLINK "${prefix}/lib/brenmarwhois/BrenmarWhois")
    message(FATAL_ERROR "the executable was not installed in its own folder")
endif()
file(READ_SYMLINK "${prefix}/bin/BrenmarWhois" link)
if(NOT link STREQUAL "../lib/brenmarwhois/BrenmarWhois")
    message(FATAL_ERROR "bin/BrenmarWhois does not lead to the executable: ${link}")
endif()
foreach(path share/metainfo/${id}.metainfo.xml lib/brenmarwhois/BrenmarWhois.installed
             share/doc/brenmarwhois/copyright share/doc/brenmarwhois/changelog.Debian.gz
             share/man/man1/BrenmarWhois.1.gz share/man/ja/man1/BrenmarWhois.1.gz)
    if(NOT EXISTS "${prefix}/${path}")
        message(FATAL_ERROR "${path} was not installed")
    endif()
endforeach()

# Each icon a PNG of its size: the signature, then the width and height of the header chunk.
foreach(size 16 22 24 32 48 64 128 256)
    set(icon "${prefix}/share/icons/hicolor/${size}x${size}/apps/brenmarwhois.png")
    file(READ "${icon}" signature HEX LIMIT 8)
    file(READ "${icon}" header HEX OFFSET 16 LIMIT 8)
    math(EXPR expected "${size} * 65536 * 65536 + ${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${expected}" 2 -1 expected)
    string(LENGTH "${expected}" length)
    math(EXPR padding "16 - ${length}")
    string(REPEAT "0" ${padding} zeros)
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT header STREQUAL "${zeros}${expected}")
        message(FATAL_ERROR "${icon} is no ${size} x ${size} PNG picture")
    endif()
endforeach()
file(READ "${prefix}/share/icons/hicolor/scalable/apps/brenmarwhois.svg" svg LIMIT 200)
if(NOT svg MATCHES "<svg ")
    message(FATAL_ERROR "the scalable icon is no SVG drawing")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../support/StarterList.cmake)
check_starter_list("${prefix}/lib/brenmarwhois/Brenmar.LST")
if(NOT DEFINED TREE)
    file(REMOVE_RECURSE "${WORK_DIR}")
endif()
