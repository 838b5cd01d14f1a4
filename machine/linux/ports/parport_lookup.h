// Finds the ppdev node of the parallel port whose data register is at a given
// I/O address, from the ports the kernel lists under /proc.
#pragma once

#include <cstdint>
#include <string>

namespace minutemark {

struct ParportLookup {
  std::string device;   // e.g. /dev/parport0; empty when no port has the address
  std::string problem;  // when device is empty: why, as a clause for a message
};

// Each port N has <proc_root>/sys/dev/parport/parportN/base-addr holding its
// base and base-hi addresses in decimal ("888\t1912\n"); its node is
// /dev/parportN. Entries that cannot be read are skipped but named in the
// problem. Several matches (a kernel bug) give the lowest N.
ParportLookup FindParport(std::uint16_t address, const std::string& proc_root = "/proc");

// As the command word's port table writes it: 378h, 3BCh.
std::string HexAddress(std::uint16_t address);

}  // namespace minutemark
