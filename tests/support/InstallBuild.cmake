# For the install checks run with cmake -P: installs the build in BUILD_DIR under `prefix`,
# after clearing WORK_DIR, and stops the check when the install fails.
function(install_build prefix)
    file(REMOVE_RECURSE "${WORK_DIR}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                    RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake --install failed: ${result}")
    endif()
endfunction()
