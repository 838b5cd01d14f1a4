// Start of the .COM program. DOS enters at offset 100h with all segment
// registers on the program segment prefix and SP near the top of the
// segment; the code compiled in 16-bit mode addresses through 32-bit
// registers, so the stack pointer's upper half is cleared first.
#include <cstdint>

extern "C" {
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
[[noreturn]] void DosMain();
[[noreturn]] void StartProgram();
}

asm(R"(
  .section .text.start,"ax",@progbits
  .globl _start
_start:
  cld
  movzwl %sp, %esp
  xorl %ebp, %ebp
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
  fninit
  calll StartProgram
  .text
)");

// The run-time of a freestanding program: constructors of objects with
// static storage, then the program, which ends through DOS.
extern "C" void StartProgram() {
  for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
  DosMain();
}
