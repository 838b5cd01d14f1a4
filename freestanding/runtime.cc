// What the compiler may call in freestanding code that has no library at all:
// the memory functions it emits for copies and clears, and the hooks of pure
// virtual calls and static destructors. Only enough to link; nothing more of
// a C++ run-time library belongs here, so that any other call from the core
// is left undefined and fails the link.
#include <cstddef>

extern "C" {

// Byte loops through volatile pointers: a plain loop could be compiled back
// into a call to the function itself.
void* memset(void* dest, int value, std::size_t count) {
  auto* d = static_cast<volatile unsigned char*>(dest);
  for (std::size_t i = 0; i < count; ++i) d[i] = static_cast<unsigned char>(value);
  return dest;
}

void* memcpy(void* dest, const void* src, std::size_t count) {
  auto* d = static_cast<volatile unsigned char*>(dest);
  const auto* s = static_cast<const volatile unsigned char*>(src);
  for (std::size_t i = 0; i < count; ++i) d[i] = s[i];
  return dest;
}

void* memmove(void* dest, const void* src, std::size_t count) {
  if (dest <= src) return memcpy(dest, src, count);
  auto* d = static_cast<volatile unsigned char*>(dest);
  const auto* s = static_cast<const volatile unsigned char*>(src);
  for (std::size_t i = count; i > 0; --i) d[i - 1] = s[i - 1];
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

// A call through an unfinished object: stop at once rather than run on.
[[noreturn]] void __cxa_pure_virtual() { __builtin_trap(); }

// Static destructors are never registered to run: the core's program ends
// through its machine.
__attribute__((visibility("hidden"))) void* __dso_handle = &__dso_handle;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

}  // extern "C"
