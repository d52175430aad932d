cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/InstallBuild.cmake)
# The starter server list beside the built executable (BUILT) and, after `cmake --install` of
# BUILD_DIR, among the installed program's data: the registries' whois services, each line ended by CR LF.
set(expected "whois.jprs.jp;whois.nic.ad.jp;whois.apnic.net;whois.iana.org;whois.verisign-grs.com;whois.arin.net;whois.ripe.net;whois.lacnic.net;whois.afrinic.net;RDAP")

function(check_list file)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "no starter list at ${file}")
    endif()
    file(READ "${file}" content HEX)
    set(want "")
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
check_list("${prefix}/share/brenmarwhois/Brenmar.LST")
file(REMOVE_RECURSE "${WORK_DIR}")
