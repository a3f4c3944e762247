# vorna_add_test(NAME SOURCES... LIBS...): one QtTest executable and its CTest entry, run headless.
function(vorna_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Tests reach the main window's controls through its form.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    AUTOUIC_SEARCH_PATHS "${CMAKE_SOURCE_DIR}/vorna/catalogue")
  target_link_libraries(${name} PRIVATE vorna_test_support Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORNA_PROGRAM_FOLDER=${VORNA_PROGRAM_FOLDER}"
    TIMEOUT 300)
endfunction()
