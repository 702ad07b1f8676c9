# Helpers shared by the test and benchmark folders.

# One test executable per folder of tests/ that holds *.cpp files directly. It links the
# libraries of its folder of src/ (tests/<folder>/forms the folder's widgets part) and what
# they stand on; a forms folder runs on the offscreen platform. The scenario links everything.
# tests/support, tests/addins (modules the tests load) and tests/fuzz (fuzz targets) hold no
# tests.
# The libraries a test folder links, lowest first: the scenario the whole program,
# tests/<folder>/forms the engine and widgets parts of the folder and the folders below it,
# tests/<folder> their engine parts. A test folder that names no folder
# of src/ exactly (tests/platform/db_filter) belongs to the folder its name starts with.
function(tramin_test_folder_library out rel)
  if(rel STREQUAL "scenario")
    set(${out} ${TRAMIN_CHAIN_ALL} PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/forms$" "" _folder "${rel}")
  set(_found "")
  foreach(folder IN LISTS TRAMIN_FOLDERS)
    if(_folder STREQUAL folder OR _folder MATCHES "^${folder}_")
      set(_found ${folder})
    endif()
  endforeach()
  if(NOT _found)
    message(FATAL_ERROR "tests/${rel} names no folder of src/")
  endif()
  # Test folders whose fixtures stand on a folder above their own (they build the default
  # installation, install the program's services or open a higher folder's windows) link
  # that folder's libraries, which carry their own folder's too.
  # The test entry reads the time zone through the OS services.
  set(_reach_platform/base platform/os)
  set(_reach_platform/db platform/os)
  set(_reach_platform/db_filter platform/os)
  # The main window's tests see the program's services installed, the modules' among them.
  list(GET TRAMIN_FOLDERS -1 _top)
  set(_reach_fixedassets/forms ${_top})
  set(_reach_accounting fixedassets)
  set(_reach_accounting/forms fixedassets)
  set(_reach_admin/forms fixedassets)
  set(_reach_common tables)
  set(_reach_common/forms fixedassets)
  set(_reach_commondb queries)
  set(_reach_commondb/forms tableforms)
  set(_reach_config commondb)
  set(_reach_configdb fixedassets)
  set(_reach_configdb/forms fixedassets)
  set(_reach_documents fixedassets)
  set(_reach_documents/forms fixedassets)
  set(_reach_formula/forms tables)
  set(_reach_queries/forms admin)
  set(_reach_refbooks/forms fixedassets)
  set(_reach_reports/forms admin)
  set(_reach_screenforms fixedassets)
  set(_reach_screenforms/forms fixedassets)
  set(_reach_scripting fixedassets)
  set(_reach_scripting/forms fixedassets)
  set(_reach_tableforms queries)
  set(_reach_tableforms/forms queries)
  set(_reach_tables commondb)
  if(DEFINED _reach_${rel})
    set(_found ${_reach_${rel}})
  endif()
  string(REPLACE "/" "_" _name "${_found}")
  # The same test as makes a folder's tests forms tests (and so src/screenforms' and
  # src/tableforms' own): they run under a widgets application.
  if(rel MATCHES "forms")
    set(${out} ${TRAMIN_CHAIN_${_name}} PARENT_SCOPE)
  else()
    set(${out} ${TRAMIN_ENGINE_CHAIN_${_name}} PARENT_SCOPE)
  endif()
endfunction()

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
    tramin_test_folder_library(_libs ${rel})
    tramin_whole(_w ${_libs})
    if(rel MATCHES "forms" OR rel STREQUAL "scenario")
      target_link_libraries(${name} PRIVATE tramin_test_support_gui ${_w})
    else()
      target_link_libraries(${name} PRIVATE tramin_test_support_core ${_w})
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
