// Finds the ppdev node of the parallel port whose data register is at a given
// I/O address, from the ports the kernel lists under /proc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace minutemark {

struct ParportLookup {
  std::string device;   // e.g. /dev/parport0; empty when no port has the address
  std::string problem;  // when device is empty: why, as a clause for a message
};

// One port the kernel lists: parportN and its base address.
struct KernelParport {
  int number;             // N
  std::string name;       // parportN
  unsigned long base;     // the data register's I/O address, when read_error is 0
  int read_error;         // errno of reading base-addr (EINVAL: no number in it)
  std::string base_file;  // where base came from
};

struct KernelParports {
  std::string directory;             // <proc_root>/sys/dev/parport
  int error = 0;                     // errno of listing it; ENOENT without a parallel port driver
  std::vector<KernelParport> ports;  // in the order of N
};

// Each port N has <proc_root>/sys/dev/parport/parportN/base-addr holding its
// base and base-hi addresses in decimal ("888\t1912\n"); its node is
// /dev/parportN.
KernelParports ListKernelParports(const std::string& proc_root = "/proc");
// Entries that cannot be read are skipped but named in the problem. Several
// matches (a kernel bug) give the lowest N.
ParportLookup FindParport(std::uint16_t address, const std::string& proc_root = "/proc");

// As the command word's port table writes it: 378h, 3BCh.
std::string HexAddress(std::uint16_t address);
// A base address as HexAddress writes it, or in decimal beyond 16 bits.
std::string BaseAddressText(unsigned long base);

}  // namespace minutemark
