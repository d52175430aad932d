# add_project_test(NAME SOURCES... [LIBS ...] [LABELS ...] [ENV ...] [TIMEOUT seconds])
# add_project_test(NAME COMMAND ... [LABELS ...] [ENV ...] [TIMEOUT seconds] [SERIAL])
# One place that turns a test into a CTest entry. With SOURCES it builds a test program that
# links the shared test support, built with the project's warnings, and runs it under Qt's
# offscreen platform; with COMMAND it runs that command instead (a CMake script, a Python
# script). SERIAL runs the test alone. A test that skipped cases ends with 77, which CTest shows
# as skipped. Each test is labelled with the name of its folder under tests/, so that CTest can
# pick the tests of a code folder (-L); the label `locale` marks a test whose behaviour follows
# the locale it runs under, which CI runs again under a Japanese one.
include_guard(GLOBAL)
function(add_project_test name)
    cmake_parse_arguments(T "SERIAL" "TIMEOUT" "SOURCES;COMMAND;LIBS;LABELS;ENV" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(env "BRENMAR_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "BRENMAR_FIXTURES=${PROJECT_SOURCE_DIR}/tests/data")
    if(T_COMMAND)
        add_test(NAME ${name} COMMAND ${T_COMMAND})
    else()
        add_executable(${name} ${T_SOURCES})
        target_link_libraries(${name} PRIVATE ${T_LIBS} brenmar_test_support)
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
        target_compile_options(${name} PRIVATE ${BRENMAR_WARNINGS})
        add_test(NAME ${name} COMMAND ${name})
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    list(APPEND env ${T_ENV})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT}
                                            SKIP_RETURN_CODE 77)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(labels ${folder} ${T_LABELS})
    list(REMOVE_DUPLICATES labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    if(T_SERIAL)
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
endfunction()

# add_e2e_test(NAME SCRIPT [TIMEOUT seconds] [LABELS ...])
# A Python script that drives the real executable under Xvfb; one at a time, since each starts
# its own X server and program. The shared Python helpers are in tests/support.
function(add_e2e_test name script)
    cmake_parse_arguments(T "" "TIMEOUT" "LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_project_test(${name} COMMAND Python3::Interpreter ${script} LABELS e2e ${T_LABELS}
                     TIMEOUT ${T_TIMEOUT} SERIAL
                     ENV "BRENMAR_EXECUTABLE=$<TARGET_FILE:BrenmarWhois>"
                         "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support")
endfunction()
