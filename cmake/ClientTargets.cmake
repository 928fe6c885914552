# One static library per source folder; its sources are every .cpp in it.
# client_library(<target> <folder> [DEPS <targets>...])
function(client_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.c)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY CLIENT_LIBRARIES ${target})
endfunction()

# One test executable per library, from every .cpp below tests/<folder>.
# client_tests(<target> <folder> [DEPS <targets>...])
function(client_tests target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
      CLIENT_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/${folder}/data"
      CLIENT_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
