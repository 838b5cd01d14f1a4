// What the compiler expects of a C++ run-time library, for a program with no
// hosted library: the memory functions it emits calls to, and the hooks of
// pure virtual calls and static destructors. The memory functions use the
// string instructions (ES = DS in a .COM); plain loops here could be turned
// back into calls to themselves.
#include <cstddef>
#include <cstdint>

#include "platform/dos/bios.h"

extern "C" {

void* memset(void* dest, int value, std::size_t count) {
  void* d = dest;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return dest;
}

void* memcpy(void* dest, const void* src, std::size_t count) {
  void* d = dest;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
  return dest;
}

void* memmove(void* dest, const void* src, std::size_t count) {
  if (dest <= src || count == 0) return memcpy(dest, src, count);
  void* d = static_cast<char*>(dest) + count - 1;
  const void* s = static_cast<const char*>(src) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
  return dest;
}

int memcmp(const void* a, const void* b, std::size_t count) {
  const auto* x = static_cast<const volatile unsigned char*>(a);
  const auto* y = static_cast<const volatile unsigned char*>(b);
  for (std::size_t i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

// A call through an unfinished object: cannot happen in this program; end
// with a return code that says so rather than run on.
[[noreturn]] void __cxa_pure_virtual() { minutemark::dos::TerminateProgram(255); }

// The program ends only through DOS, so destructors of static objects never run.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

}  // extern "C"
