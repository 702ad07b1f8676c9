# Helpers shared by the test and benchmark folders.

# One test executable per folder of tests/ that holds *.cpp files directly; a folder whose
# path contains "forms" links the widgets library and runs on the offscreen platform.
# tests/support, tests/addins (modules the tests load) and tests/fuzz (fuzz targets) hold no
# tests.
function(tramin_add_test_folders root)
  file(GLOB_RECURSE _cpps CONFIGURE_DEPENDS ${root}/*.cpp)
  set(_dirs)
  foreach(f IN LISTS _cpps)
    get_filename_component(d ${f} DIRECTORY)
    if(NOT d MATCHES "/tests/support" AND NOT d MATCHES "/tests/addins" AND NOT d MATCHES "/tests/fuzz")
      list(APPEND _dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  foreach(d IN LISTS _dirs)
    file(RELATIVE_PATH rel ${root} ${d})
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB _srcs CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    add_executable(${name} ${_srcs})
    target_compile_options(${name} PRIVATE ${TRAMIN_WARNINGS})
    # The scenario drives the program's windows as the forms tests do.
    if(rel MATCHES "forms" OR rel STREQUAL "scenario")
      target_link_libraries(${name} PRIVATE tramin_test_support_gui)
    else()
      target_link_libraries(${name} PRIVATE tramin_test_support_core)
    endif()
    if(rel STREQUAL "scenario")
      # Its steps share one installation, so each server's steps run in one process, in order.
      foreach(_server IN ITEMS sqlite firebird)
        if(_server STREQUAL "sqlite")
          set(_suite "AccountantsMonth.*")
        else()
          set(_suite "AccountantsMonthOnServer.*")
        endif()
        add_test(NAME scenario_${_server} COMMAND ${name} --gtest_filter=${_suite}
                 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(scenario_${_server} PROPERTIES
          ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TRAMIN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
          TIMEOUT 600)
      endforeach()
    # Discovered tests get one environment variable only: their property values are written
    # as a list, so a second variable would become a property name. The tests find the
    # source folder through the compiled TRAMIN_SOURCE_DIR.
    elseif(rel STREQUAL "platform/office")
      # The cases that run the office program are labelled "office".
      gtest_discover_tests(${name} TEST_FILTER "-OfficeProgram.*"
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
      gtest_discover_tests(${name} TEST_FILTER "OfficeProgram.*"
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        PROPERTIES LABELS office TIMEOUT 600
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
    else()
      gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
    endif()
  endforeach()
endfunction()
