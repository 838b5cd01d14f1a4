# Builds the MS-DOS program as a nested project with dos/toolchain.cmake,
# into <build>/dos, when clang's 16-bit mode and the 32-bit C++ headers
# (Debian: clang-14, g++-12-multilib) are installed. Without them the host
# build goes on and the DOS tests report that they were skipped.
option(MINUTEMARK_DOS "Build the MS-DOS program MINUTEMK.COM" ON)

set(MINUTEMARK_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(MINUTEMARK_DOS_MISSING "")
if(MINUTEMARK_DOS)
  find_program(MINUTEMARK_DOS_PROBE_CXX NAMES clang++-14 clang++)
  if(NOT MINUTEMARK_DOS_PROBE_CXX)
    set(MINUTEMARK_DOS_MISSING "clang++-14 not found (Debian package clang-14)")
  else()
    set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/dos_probe.cc)
    file(WRITE ${probe} "#include <array>\n#include <cstdint>\nstd::array<std::int16_t, 2> a;\n")
    execute_process(
      COMMAND ${MINUTEMARK_DOS_PROBE_CXX} -std=c++20 -m16 -march=i386 -ffreestanding
              -fsyntax-only ${probe}
      RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(NOT probe_result EQUAL 0)
      set(MINUTEMARK_DOS_MISSING
          "no 32-bit C++ headers for clang -m16 (Debian package g++-12-multilib)")
    endif()
  endif()
else()
  set(MINUTEMARK_DOS_MISSING "MINUTEMARK_DOS is OFF")
endif()

if(MINUTEMARK_DOS_MISSING STREQUAL "")
  include(ExternalProject)
  ExternalProject_Add(minutemark_dos
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${MINUTEMARK_DOS_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/dos/toolchain.cmake
               -DCMAKE_BUILD_TYPE=MinSizeRel
               -DMINUTEMARK_WERROR=${MINUTEMARK_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
else()
  message(STATUS "MINUTEMK.COM is not built: ${MINUTEMARK_DOS_MISSING}")
endif()
