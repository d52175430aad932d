cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/InstallBuild.cmake)
# The one check of the installed layout: that a desktop finds the program (the desktop entry
# starts the executable from the PATH and names an installed icon, the icon comes in every size,
# the AppStream metadata is there), that bin/ holds the executable itself and its read-only data
# are in share/brenmarwhois (the starter server list in its form, the mark of an installed copy,
# the bootstrap snapshot, the tables 自動 reads), and that nothing that could be run lies under lib/ or share/.
# Either BUILD_DIR and WORK_DIR: installs that build under a prefix of its own in WORK_DIR and
# checks it; or TREE: checks a tree already installed (an unpacked package), which also holds the
# documents and manual pages that the package adds.
if(DEFINED TREE)
    set(prefix "${TREE}")
else()
    set(prefix "${WORK_DIR}/prefix with space")
    install_build("${prefix}")
endif()
set(id com.example.brenmar.BrenmarWhois)

set(entry "${prefix}/share/applications/${id}.desktop")
file(STRINGS "${entry}" lines)
foreach(expected "[Desktop Entry]" "Type=Application" "Name=BrenmarWhois" "Icon=brenmarwhois"
                 "TryExec=BrenmarWhois" "Exec=BrenmarWhois" "Terminal=false" "Categories=Network;")
    if(NOT expected IN_LIST lines)
        message(FATAL_ERROR "${entry} lacks the line: ${expected}")
    endif()
endforeach()
if(NOT EXISTS "${prefix}/bin/BrenmarWhois" OR IS_SYMLINK "${prefix}/bin/BrenmarWhois")
    message(FATAL_ERROR "the executable was not installed in bin")
endif()
foreach(data BrenmarWhois.installed Brenmar.LST rdap/dns.json rdap/ipv4.json rdap/ipv6.json rdap/asn.json
             autoquery/tld-whois.txt autoquery/rdap-supplement.txt autoquery/jpnic-space.txt)
    if(NOT EXISTS "${prefix}/share/brenmarwhois/${data}")
        message(FATAL_ERROR "${data} was not installed in share/brenmarwhois")
    endif()
endforeach()
file(GLOB_RECURSE runnable LIST_DIRECTORIES false "${prefix}/lib/*" "${prefix}/share/*")
foreach(file ${runnable})
    execute_process(COMMAND test -x "${file}" RESULT_VARIABLE not_executable)
    if(not_executable EQUAL 0)
        message(FATAL_ERROR "${file} could be run, but only bin/ holds programs")
    endif()
endforeach()
set(paths share/metainfo/${id}.metainfo.xml)
if(DEFINED TREE)
    list(APPEND paths share/doc/brenmarwhois/copyright share/doc/brenmarwhois/changelog.gz
         share/doc/brenmarwhois/README.ja.md.gz share/man/man1/BrenmarWhois.1.gz
         share/man/ja/man1/BrenmarWhois.1.gz)
endif()
foreach(path ${paths})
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
check_starter_list("${prefix}/share/brenmarwhois/Brenmar.LST")
if(NOT DEFINED TREE)
    file(REMOVE_RECURSE "${WORK_DIR}")
endif()
