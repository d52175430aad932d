cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/StarterList.cmake)
# The starter server list beside the built executable (BUILT); beside the installed one it is
# part of the install check (tests/app/CheckInstall.cmake).
check_starter_list("${BUILT}")
