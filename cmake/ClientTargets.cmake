# One static library per source folder; its sources are every .cpp in it but
# those of the subfolders named in EXCLUDE (libraries of their own). A folder
# of headers alone gives an interface library.
# client_library(<target> <folder> [DEPS <targets>...] [EXCLUDE <subfolders>...])
function(client_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.c)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${folder}/${sub}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE ${CLIENT_LTO_COMPILE_OPTIONS})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} ${scope} ${ARG_DEPS})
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
