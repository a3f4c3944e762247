# vorna_add_test(NAME SOURCES... LIBS... [WINDOW_MANAGER]): one QtTest executable and its CTest
# entry, run headless, or with WINDOW_MANAGER on a private X server with a window manager.
function(vorna_add_test name)
  cmake_parse_arguments(ARG "WINDOW_MANAGER" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Tests reach the main window's controls through its form.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    AUTOUIC_SEARCH_PATHS "${CMAKE_SOURCE_DIR}/vorna/catalogue")
  target_link_libraries(${name} PRIVATE vorna_test_support Qt6::Test ${ARG_LIBS})
  if(ARG_WINDOW_MANAGER)
    add_test(NAME ${name} COMMAND bash "${CMAKE_SOURCE_DIR}/tests/support/with-window-manager.sh" $<TARGET_FILE:${name}>)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(platform offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};VORNA_PROGRAM_FOLDER=${VORNA_PROGRAM_FOLDER}"
    TIMEOUT 300)
endfunction()
