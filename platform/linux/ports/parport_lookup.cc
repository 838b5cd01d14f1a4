/*
 * Finds the kernel's parallel ports under /proc and matches them by base address.
 * ListKernelParports collects the numbered entries and reads each one's address, keeping errors
 * per port; FindParport searches that result for one address and returns either a device node or a
 * problem text.
 */
#include "platform/linux/ports/parport_lookup.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/linux/system/descriptor.h"
#include "platform/linux/system/directory.h"

namespace minutemark {
namespace {

// The base address in the file, or errno (EINVAL when it holds no number).
int ReadBaseAddress(const std::string& path, unsigned long& base) {
  SystemCalls& calls = RealSystemCalls();
  const UniqueFd fd(calls.Open(path, O_RDONLY | O_CLOEXEC), calls);
  if (!fd) return errno;
  char text[64] = {};
  // One byte less than the zeroed buffer is read, so the text stays terminated for strtoul.
  if (calls.Read(fd.get(), text, sizeof(text) - 1) < 0) return errno;
  char* end = nullptr;
  // strtoul reports overflow through errno, which it does not clear on success.
  errno = 0;
  base = std::strtoul(text, &end, 10);
  // The number must end at a blank, tab or newline: "888\t1912" gives 888 (378h), while "0x378"
  // stops at the x and is refused.
  if (end == text || errno != 0 || (*end != '\t' && *end != ' ' && *end != '\n')) return EINVAL;
  return 0;
}

}  // namespace

std::string HexAddress(std::uint16_t address) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) {
    // Leading zeros are skipped, but the last digit is kept: 0378h gives "378h" and 0 gives "0h".
    const int digit = (address >> shift) & 0xF;
    if (digit != 0 || !text.empty() || shift == 0) text += kDigits[digit];
  }
  return text + "h";
}

KernelParports ListKernelParports(const std::string& proc_root) {
  KernelParports listed;
  listed.directory = proc_root + "/sys/dev/parport";
  const NumberedListing entries = ListNumbered(listed.directory, "parport");
  listed.error = entries.error;
  for (const NumberedEntry& entry : entries.entries) {
    listed.ports.push_back({static_cast<int>(entry.number), entry.name, 0, 0,
                            listed.directory + "/" + entry.name + "/base-addr"});
  }
  for (KernelParport& port : listed.ports) {
    port.read_error = ReadBaseAddress(port.base_file, port.base);
  }
  return listed;
}

std::string BaseAddressText(unsigned long base) {
  // A base above 16 bits is shown in decimal, since the cast would cut 65536 to 0.
  return base <= 0xFFFF ? HexAddress(static_cast<std::uint16_t>(base)) : std::to_string(base);
}

ParportLookup FindParport(std::uint16_t address, const std::string& proc_root) {
  const KernelParports kernel = ListKernelParports(proc_root);
  if (kernel.error != 0) {
    std::string problem = kernel.directory + ": " + std::strerror(kernel.error);
    if (kernel.error == ENOENT) problem += " (no parallel port driver loaded: modprobe parport_pc)";
    return {"", problem};
  }
  std::string listed;
  std::string unreadable;
  for (const KernelParport& port : kernel.ports) {
    // An unreadable port does not stop the search. Only the first such error is kept, and it is
    // reported only if no port matches.
    if (port.read_error != 0) {
      if (unreadable.empty()) {
        unreadable = "cannot read " + port.base_file + ": " + std::strerror(port.read_error);
      }
      continue;
    }
    if (port.base == address) return {"/dev/" + port.name, ""};
    listed += (listed.empty() ? "" : ", ") + port.name + " at " + BaseAddressText(port.base);
  }
  std::string problem =
      listed.empty() ? "the kernel lists no parallel port" : "the kernel lists " + listed;
  if (!unreadable.empty()) problem += "; " + unreadable;
  return {"", problem};
}

}  // namespace minutemark
