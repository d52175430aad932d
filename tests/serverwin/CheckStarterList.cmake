cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/InstallBuild.cmake)
# The starter server list beside the built executable (BUILT) and, after `cmake --install` of
# BUILD_DIR, beside the installed one: 自動 (in code page 932) first, then the registries' whois
# services, each line ended by CR LF.
set(expected "whois.jprs.jp;whois.nic.ad.jp;whois.apnic.net;whois.iana.org;whois.verisign-grs.com;whois.arin.net;whois.ripe.net;whois.lacnic.net;whois.afrinic.net;RDAP")

function(check_list file)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "no starter list at ${file}")
    endif()
    file(READ "${file}" content HEX)
    set(want "8ea993ae0d0a")
    foreach(server ${expected})
        string(HEX "${server}" hex)
        string(APPEND want "${hex}0d0a")
    endforeach()
    if(NOT content STREQUAL want)
        message(FATAL_ERROR "${file} is not the starter list in its form:\n${content}\n${want}")
    endif()
endfunction()

check_list("${BUILT}")

set(prefix "${WORK_DIR}/prefix")
install_build("${prefix}")
if(NOT EXISTS "${prefix}/lib/brenmarwhois/BrenmarWhois")
    message(FATAL_ERROR "the executable was not installed in ${prefix}/lib/brenmarwhois")
endif()
check_list("${prefix}/lib/brenmarwhois/Brenmar.LST")
file(REMOVE_RECURSE "${WORK_DIR}")
