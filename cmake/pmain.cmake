# pmain_library(name SOURCES ... DEPS ...): one static library per folder,
# sharing one precompiled header so that a change rebuilds little.
function(pmain_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  target_precompile_headers(${name} PRIVATE
    <string> <string_view> <vector> <memory> <unordered_map> <map> <optional> <functional> <stdexcept>)
endfunction()

# pmain_test(name SOURCES ... DEPS ...): one GoogleTest executable registered with CTest.
# WIDGETS: the tests run inside an offscreen QApplication.
function(pmain_test name)
  cmake_parse_arguments(T "WIDGETS" "" "SOURCES;DEPS" ${ARGN})
  if(T_WIDGETS)
    add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/widgetmain.cpp)
    target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest Qt6::Widgets)
  else()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE pmain_test_pch)
  target_precompile_headers(${name} REUSE_FROM pmain_test_pch)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# pmain_test_on_server(name FILTER pattern): the test executable's tests (those the gtest filter
# selects) registered once more, prefixed "pg.", running on the PostgreSQL cluster of the tests.
function(pmain_test_on_server name)
  cmake_parse_arguments(T "" "FILTER" "" ${ARGN})
  if(NOT T_FILTER)
    set(T_FILTER "*")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "pg." TEST_FILTER "${T_FILTER}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "PMAIN_TEST_PG=set:${CMAKE_BINARY_DIR}/pgcluster"
               FIXTURES_REQUIRED pg LABELS pg)
endfunction()
