cmake_minimum_required(VERSION 3.25)
# Installs the build in BUILD_DIR under a prefix of its own and checks that a desktop finds the
# program: the desktop entry names the installed executable and an installed icon.
set(prefix "${WORK_DIR}/prefix with space")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(entry "${prefix}/share/applications/BrenmarWhois.desktop")
file(STRINGS "${entry}" lines)
foreach(expected "[Desktop Entry]" "Type=Application" "Name=BrenmarWhois" "Icon=brenmarwhois"
                 "Exec=\"${prefix}/bin/BrenmarWhois\"" "Terminal=false")
    if(NOT expected IN_LIST lines)
        message(FATAL_ERROR "${entry} lacks the line: ${expected}")
    endif()
endforeach()
if(NOT EXISTS "${prefix}/bin/BrenmarWhois")
    message(FATAL_ERROR "the executable was not installed")
endif()

# A 32 x 32 PNG: the signature, then the width and height of the header chunk.
set(icon "${prefix}/share/icons/hicolor/32x32/apps/brenmarwhois.png")
file(READ "${icon}" signature HEX LIMIT 8)
file(READ "${icon}" size HEX OFFSET 16 LIMIT 8)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000002000000020")
    message(FATAL_ERROR "${icon} is no 32 x 32 PNG picture")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
