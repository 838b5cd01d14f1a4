# MS-DOS .COM programs with clang's 16-bit mode: code for real mode on a 386
# or later with an x87, linked by GNU ld into one 64 KB segment.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(MINUTEMARK_DOS_BUILD ON)

find_program(MINUTEMARK_DOS_CXX NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_CXX_COMPILER ${MINUTEMARK_DOS_CXX})
# -m16 means i386-pc-linux-code16 and predefines __linux__: nothing may rely on it.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics \
-fno-stack-protector -fno-pic -fno-asynchronous-unwind-tables -fno-unwind-tables \
-ffunction-sections -fdata-sections")

find_program(MINUTEMARK_DOS_LD NAMES ld.bfd ld REQUIRED)
find_program(MINUTEMARK_DOS_OBJCOPY NAMES objcopy REQUIRED)
set(CMAKE_CXX_LINK_EXECUTABLE
    "${MINUTEMARK_DOS_LD} -m elf_i386 --gc-sections <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

# No run-time library to link a test program against.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The DOS programs of the tests (boot loader, screen dump) are assembly.
set(CMAKE_ASM_COMPILER ${MINUTEMARK_DOS_CXX})
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_ASM_LINK_EXECUTABLE ${CMAKE_CXX_LINK_EXECUTABLE})
