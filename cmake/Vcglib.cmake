# vcglib is header-only. It comes from Debian's meshlab source package (or from
# NEMRA_VCGLIB_DIR), with the project's patches applied into the build tree.
find_package(Eigen3 3.3 REQUIRED NO_MODULE)

file(GLOB _nemra_vcglib_patches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/patches/vcglib/*.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/scripts/fetch-vcglib.sh ${_nemra_vcglib_patches})

execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-vcglib.sh ${PROJECT_BINARY_DIR}/deps ${NEMRA_VCGLIB_DIR}
  OUTPUT_VARIABLE _nemra_vcglib_out
  RESULT_VARIABLE _nemra_vcglib_rc)
if(NOT _nemra_vcglib_rc EQUAL 0)
  message(FATAL_ERROR "Could not obtain vcglib (see the messages above)")
endif()
string(REGEX REPLACE ".*\n([^\n]+)\n?$" "\\1" _nemra_vcglib_tree "\n${_nemra_vcglib_out}")
message(STATUS "vcglib: ${_nemra_vcglib_tree}")

add_library(vcglib INTERFACE)
target_include_directories(vcglib SYSTEM INTERFACE ${_nemra_vcglib_tree})
target_link_libraries(vcglib INTERFACE Eigen3::Eigen)
