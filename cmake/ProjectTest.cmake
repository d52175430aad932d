# add_project_test(NAME SOURCES... [LIBS ...] [LABELS ...] [ENV ...])
# One place that turns a test source list into a CTest entry. Every test links the shared test
# support and is built with the project's warnings; a test program that skipped cases ends with
# 77, which CTest shows as skipped.
include_guard(GLOBAL)
function(add_project_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} brenmar_test_support)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${BRENMAR_WARNINGS})
    add_test(NAME ${name} COMMAND ${name})
    set(env "QT_QPA_PLATFORM=offscreen" "BRENMAR_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
            "BRENMAR_FIXTURES=${PROJECT_SOURCE_DIR}/tests/data")
    list(APPEND env ${T_ENV})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 SKIP_RETURN_CODE 77)
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# add_e2e_test(NAME SCRIPT [TIMEOUT seconds])
# A Python script that drives the real executable under Xvfb; one at a time, since each starts
# its own X server and program. The shared Python helpers are in tests/support.
function(add_e2e_test name script)
    cmake_parse_arguments(T "" "TIMEOUT" "" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME ${name} COMMAND Python3::Interpreter ${script})
    set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT ${T_TIMEOUT} RUN_SERIAL TRUE
        SKIP_RETURN_CODE 77
        ENVIRONMENT "BRENMAR_EXECUTABLE=$<TARGET_FILE:BrenmarWhois>;BRENMAR_SOURCE_DIR=${PROJECT_SOURCE_DIR};PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support")
endfunction()
