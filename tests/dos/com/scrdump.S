/* SCRDUMP.COM: writes the 80x25 text screen (character and attribute of
   each cell, 4000 bytes from B800:0000) to SCREEN.BIN in the current
   directory, so that a test can read back what a program left on it.
   Return code 0, or 1 when the file cannot be written. */
  .code16
  .text
  .globl start
start:
  movb $0x3C, %ah          /* create or truncate the file */
  xorw %cx, %cx
  movw $name, %dx
  int $0x21
  jc failed
  movw %ax, %bx
  pushw %ds
  movw $0xB800, %ax
  movw %ax, %ds
  xorw %dx, %dx
  movw $4000, %cx
  movb $0x40, %ah          /* write from DS:DX */
  int $0x21
  popw %ds
  jc failed
  cmpw $4000, %ax
  jne failed
  movb $0x3E, %ah          /* close */
  int $0x21
  jc failed
  movw $0x4C00, %ax
  int $0x21
failed:
  movw $0x4C01, %ax
  int $0x21

name:
  .asciz "SCREEN.BIN"
