# vorna_add_test(NAME SOURCES... LIBS... [WINDOW_MANAGER]): one QtTest executable and its CTest
# entry, run headless, or with WINDOW_MANAGER on a private X server with a window manager.
function(vorna_add_test name)
  cmake_parse_arguments(ARG "WINDOW_MANAGER" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Tests reach the main window's controls through its form.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    AUTOUIC_SEARCH_PATHS "${CMAKE_SOURCE_DIR}/vorna/catalogue/window")
  target_link_libraries(${name} PRIVATE vorna_test_support Qt6::Test ${ARG_LIBS})
  # The built program folder, whose files and programs tests copy into theirs.
  add_dependencies(${name} vorna_program_folder)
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

# Every library a target links, directly or through the libraries it links, each named once.
function(vorna_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # A static library's private links reach its users as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      string(REGEX REPLACE "::@<[^>]*>$" "" link "${link}")
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# vorna_forbid_links(TARGETS... FORBIDDEN...): stops the configuration when one of the targets
# links, by any path, one of the forbidden libraries.
function(vorna_forbid_links)
  cmake_parse_arguments(ARG "" "" "TARGETS;FORBIDDEN" ${ARGN})
  foreach(target IN LISTS ARG_TARGETS)
    vorna_link_closure(${target} closure)
    foreach(forbidden IN LISTS ARG_FORBIDDEN)
      if(forbidden IN_LIST closure)
        message(FATAL_ERROR "${target} links ${forbidden} (it links: ${closure})")
      endif()
    endforeach()
  endforeach()
endfunction()

# vorna_gate(LIBRARY [GUI]): LIBRARY's gate, an empty program that links the whole library, every
# object of it, against the libraries it declares and nothing else, in the default build. A call
# into widgets, or into Qt Gui without GUI, from any file of the library fails the link; declaring
# such a library, by any path, stops the configuration.
function(vorna_gate library)
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  set(forbidden Qt6::Widgets)
  if(NOT ARG_GUI)
    list(APPEND forbidden Qt6::Gui)
  endif()
  vorna_forbid_links(TARGETS ${library} FORBIDDEN ${forbidden})
  add_executable(${library}_gate "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GateMain.cpp")
  set_target_properties(${library}_gate PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/gates"
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${library}_gate PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_property(GLOBAL APPEND PROPERTY VORNA_GATES ${library})
  set_property(GLOBAL PROPERTY VORNA_GATE_OPTIONS_${library} ${ARGN})
endfunction()
