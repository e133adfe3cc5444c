# The libraries of a Windows build that the package registries have no Windows build of are
# built here from source, statically: pugixml from its Debian source package and GoogleTest
# from the sources Debian ships in /usr/src/googletest. CLI11 is header-only; its headers are
# taken from the build machine's package. `scripts/deps mingw` fetches and installs all three.

set(TUNEWISE_PUGIXML_SOURCE ${PROJECT_SOURCE_DIR}/build/deps/pugixml CACHE PATH
    "Unpacked pugixml source package (scripts/deps mingw)")
if(NOT EXISTS ${TUNEWISE_PUGIXML_SOURCE}/src/pugixml.cpp)
  message(FATAL_ERROR "No pugixml source in ${TUNEWISE_PUGIXML_SOURCE}: run scripts/deps mingw")
endif()
add_library(pugixml STATIC ${TUNEWISE_PUGIXML_SOURCE}/src/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${TUNEWISE_PUGIXML_SOURCE}/src)
add_library(pugixml::pugixml ALIAS pugixml)
set(pugixml_FOUND TRUE)

# CLI11: a folder holding only a link to the package's headers, so that the rest of the
# build machine's /usr/include stays out of the Windows build.
set(cli11_root ${CMAKE_BINARY_DIR}/deps/cli11)
file(MAKE_DIRECTORY ${cli11_root})
if(NOT IS_SYMLINK ${cli11_root}/CLI)
  file(CREATE_LINK /usr/include/CLI ${cli11_root}/CLI SYMBOLIC)
endif()
add_library(CLI11 INTERFACE)
target_include_directories(CLI11 SYSTEM INTERFACE ${cli11_root})
add_library(CLI11::CLI11 ALIAS CLI11)
set(CLI11_FOUND TRUE)

if(TUNEWISE_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/deps/googletest EXCLUDE_FROM_ALL)
  # Its CMake file defines GTest::gtest and GTest::gtest_main. GoogleTest's own sources are not held to the project's warnings.
  foreach(target gtest gtest_main)
    target_compile_options(${target} PRIVATE -w)
  endforeach()
endif()
