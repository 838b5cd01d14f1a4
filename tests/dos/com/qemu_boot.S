/* QEMUBOOT.BIN: a boot sector that runs a .COM program without DOS, for
   tests in qemu. It reads the 127 sectors that follow it on the boot disk
   to 1000:0100 behind a program segment prefix whose command tail it copies
   from offset 180h of this sector (length byte, text, carriage return;
   written there by the test), and answers the DOS functions the program
   uses: 2Ah Get System Date (from the real-time clock), 2Ch Get System Time
   (from the BIOS tick count, converted as DOS does) and 4Ch Terminate. The
   end of the program ends qemu through its isa-debug-exit device at F4h,
   with exit status (return code * 2 + 1). A DOS function it does not know
   ends qemu with return code 7Fh, a failed load with 7Eh. */
  .code16
  .text
  .globl start
start:
  ljmp $0, $loader
loader:
  cli
  xorw %ax, %ax
  movw %ax, %ds
  movw %ax, %es
  movw %ax, %ss
  movw $0x7C00, %sp
  sti
  cld
  movw $int20, 0x20 * 4
  movw %ax, 0x20 * 4 + 2
  movw $int21, 0x21 * 4
  movw %ax, 0x21 * 4 + 2

  movw $packet, %si        /* extended read, DL = boot drive from the BIOS */
  movb $0x42, %ah
  int $0x13
  jc load_failed

  movw $0x1000, %ax
  movw %ax, %es
  movw $0x20CD, %es:0      /* INT 20h at the start of the prefix */
  movw $tail, %si
  movw $0x80, %di
  movw $128, %cx
  rep movsb

  movw %ax, %ds
  cli
  movw %ax, %ss
  movw $0xFFFE, %sp
  sti
  pushw $0                 /* a near return ends the program through PSP:0 */
  ljmp $0x1000, $0x100

load_failed:
  movb $0x7E, %al
  jmp exit_with_al

int20:
  xorb %al, %al
  jmp exit_with_al

int21:
  cmpb $0x2A, %ah
  je get_date
  cmpb $0x2C, %ah
  je get_time
  cmpb $0x4C, %ah
  je exit_with_al
  movb $0x7F, %al
exit_with_al:
  outb %al, $0xF4
  cli
halt:
  hlt
  jmp halt

get_date:                  /* CX year, DH month, DL day */
  pushw %bx
  movb $0x04, %ah          /* RTC date in BCD: CH century, CL year, DH month, DL day */
  int $0x1A
  movb %ch, %al
  call binary
  movb %al, %bh
  movb %cl, %al
  call binary
  movb %al, %bl
  movb %dh, %al
  call binary
  movb %al, %dh
  movb %dl, %al
  call binary
  movb %al, %dl
  movb %bh, %al
  movb $100, %ah
  mulb %ah
  xorb %bh, %bh
  addw %bx, %ax
  movw %ax, %cx
  popw %bx
  xorb %al, %al
  iret

binary:                    /* AL from BCD to binary */
  movb %al, %ah
  shrb $4, %ah
  andb $0x0F, %al
  aad
  ret

get_time:                  /* CH hour, CL minute, DH second, DL hundredths */
  pushl %ebx
  pushl %esi
  movb $0x00, %ah          /* ticks since midnight in CX:DX */
  int $0x1A
  movzwl %cx, %eax
  shll $16, %eax
  movw %dx, %ax
  movl $327680, %ebx       /* hundredths = ticks * 5 * 65536 / 59659 */
  mull %ebx
  movl $59659, %ebx
  divl %ebx
  xorl %edx, %edx
  movl $100, %ebx
  divl %ebx
  movl %edx, %esi          /* hundredths */
  xorl %edx, %edx
  movl $60, %ebx
  divl %ebx
  movl %edx, %ecx          /* seconds */
  xorl %edx, %edx
  divl %ebx                /* EAX hours, EDX minutes */
  movb %dl, %bl
  movb %al, %bh
  movb %cl, %dh
  movw %si, %ax
  movb %al, %dl
  movw %bx, %cx
  popl %esi
  popl %ebx
  iret

packet:                    /* INT 13h extended read */
  .byte 16, 0
  .word 127                /* sectors */
  .word 0x0100, 0x1000     /* to offset, segment */
  .quad 1                  /* from the sector after this one */

  .org 0x180
tail:
  .byte 0, 0x0D
  .org 510
  .word 0xAA55
