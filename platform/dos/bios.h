// The few services of MS-DOS, the PC BIOS and the PC hardware the DOS machine
// uses, as inline assembly for clang's 16-bit mode. The program is a .COM
// file: CS = DS = ES = SS = the program segment prefix, so every near pointer
// of the compiled code is an offset in that one 64 KB segment.
#pragma once

#include <cstdint>

#include "platform/dos/dos_clock.h"

namespace minutemark::dos {

// Registers in and out of a software interrupt; only the low 16 bits count.
struct Registers {
  std::uint32_t ax = 0;
  std::uint32_t bx = 0;
  std::uint32_t cx = 0;
  std::uint32_t dx = 0;
  bool zero_flag = false;  // on return
};

// Some BIOSes clobber BP, SI, DI or a segment register in their services, so
// all of them are kept across the call.
template <std::uint8_t kNumber>
inline void Interrupt(Registers& r) {
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "int %[number]\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccz"(r.zero_flag)
      : [number] "i"(kNumber)
      : "esi", "edi", "memory");
}

inline std::uint8_t High(std::uint32_t reg) { return static_cast<std::uint8_t>(reg >> 8); }
inline std::uint8_t Low(std::uint32_t reg) { return static_cast<std::uint8_t>(reg); }
inline std::uint32_t Pair(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint32_t>(high) << 8 | low;
}

inline void OutByte(std::uint16_t port, std::uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

inline std::uint8_t InByte(std::uint16_t port) {
  std::uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

// A byte of the program segment prefix (offset 0..FFh of the .COM segment).
inline std::uint8_t PspByte(std::uint32_t offset) {
  std::uint8_t value;
  asm volatile("movb (%1), %0" : "=q"(value) : "r"(offset) : "memory");
  return value;
}

// One consistent look at the BIOS clock: the tick count the timer interrupt
// keeps at 0040:006C and the PIT channel 0 counter between two ticks.
// The counter and status are latched together by the read-back command
// (C2h), with interrupts held off so that the tick count belongs to them; a
// tick that arrived meanwhile shows as IRQ 0 requested at the interrupt
// controller. The count is read from memory, not through INT 1Ah, which would
// swallow the midnight flag that DOS needs to turn its date.
inline TimerSnapshot ReadTimer() {
  std::uint32_t ticks;
  std::uint16_t count;
  std::uint8_t status;
  std::uint8_t irr;
  asm volatile(
      "pushfl\n\t"
      "cli\n\t"
      "movb $0xC2, %%al\n\t"
      "outb %%al, $0x43\n\t"
      "inb $0x40, %%al\n\t"
      "movb %%al, %%bl\n\t"
      "inb $0x40, %%al\n\t"
      "movb %%al, %%cl\n\t"
      "inb $0x40, %%al\n\t"
      "movb %%al, %%ch\n\t"
      "pushw %%es\n\t"
      "movw $0x40, %%dx\n\t"
      "movw %%dx, %%es\n\t"
      "movl %%es:0x6C, %%edx\n\t"
      "popw %%es\n\t"
      "movb $0x0A, %%al\n\t"
      "outb %%al, $0x20\n\t"
      "inb $0x20, %%al\n\t"
      "popfl"
      : "=a"(irr), "=c"(count), "=d"(ticks), "=b"(status)
      :
      : "memory");
  return {ticks, count, status, (irr & 1) != 0};
}

// INT 21h function 2Ah, Get System Date.
struct DosDate {
  std::uint16_t year;  // [1980, 2099]
  std::uint8_t month;  // [1, 12]
  std::uint8_t day;    // [1, 31]
  friend constexpr bool operator==(const DosDate&, const DosDate&) = default;
};
inline DosDate GetSystemDate() {
  Registers r;
  r.ax = 0x2A00;
  Interrupt<0x21>(r);
  return {static_cast<std::uint16_t>(r.cx), High(r.dx), Low(r.dx)};
}

// INT 21h function 2Ch, Get System Time.
struct DosTime {
  std::uint8_t hour, minute, second, hundredths;
};
inline DosTime GetSystemTime() {
  Registers r;
  r.ax = 0x2C00;
  Interrupt<0x21>(r);
  return {High(r.cx), Low(r.cx), High(r.dx), Low(r.dx)};
}

// INT 21h function 4Ch, Terminate with a return code.
[[noreturn]] inline void TerminateProgram(std::uint8_t status) {
  Registers r;
  r.ax = Pair(0x4C, status);
  Interrupt<0x21>(r);
  __builtin_unreachable();
}

// INT 16h function 01h: is a keystroke waiting? Does not take it.
inline bool KeystrokeWaiting() {
  Registers r;
  r.ax = 0x0100;
  Interrupt<0x16>(r);
  return !r.zero_flag;
}

// INT 16h function 00h: takes a keystroke; the scan code high, the character low.
inline std::uint16_t ReadKeystroke() {
  Registers r;
  r.ax = 0x0000;
  Interrupt<0x16>(r);
  return static_cast<std::uint16_t>(r.ax);
}

// INT 10h function 0Fh: the active display page.
inline std::uint8_t ActiveVideoPage() {
  Registers r;
  r.ax = 0x0F00;
  Interrupt<0x10>(r);
  return High(r.bx);
}

// INT 10h function 02h; row and column from 0.
inline void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  Registers r;
  r.ax = 0x0200;
  r.bx = Pair(page, 0);
  r.dx = Pair(row, column);
  Interrupt<0x10>(r);
}

// INT 10h function 09h: one character with its attribute at the cursor,
// taken as it is (no control codes); the cursor does not move.
inline void WriteCharacter(std::uint8_t page, char c, std::uint8_t attribute) {
  Registers r;
  r.ax = Pair(0x09, static_cast<std::uint8_t>(c));
  r.bx = Pair(page, attribute);
  r.cx = 1;
  Interrupt<0x10>(r);
}

// INT 10h function 06h with no line count: blanks a window with an attribute.
inline void BlankWindow(std::uint8_t attribute, std::uint8_t last_row, std::uint8_t last_column) {
  Registers r;
  r.ax = 0x0600;
  r.bx = Pair(attribute, 0);
  r.cx = 0;
  r.dx = Pair(last_row, last_column);
  Interrupt<0x10>(r);
}

}  // namespace minutemark::dos
