/*
 * Looks up parallel ports by base address in a miniature /proc tree, so no real port or driver
 * takes part. Each test writes its entries first and then passes the tree's root to FindParport,
 * whose result holds a device path and a problem text. A clean match leaves the problem empty; a
 * failed lookup leaves the device empty and puts the reason in the problem.
 */
#include "platform/linux/ports/parport_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace minutemark {
namespace {

// A /proc with the ports the kernel would list, base and base-hi in decimal.
class FakeProc {
 public:
  void AddPort(const std::string& name, const std::string& base_addr) {
    dir_.Put("sys/dev/parport/" + name + "/base-addr", base_addr);
  }
  // Like the kernel's other entry beside the ports.
  void AddDefaults() { dir_.Put("sys/dev/parport/default/timeslice", "200\n"); }
  const std::string& root() const { return dir_.path(); }

 private:
  TempDir dir_;
};

TEST(ParportLookup, FindsTheNodeOfThePortWithTheBaseAddress) {
  FakeProc proc;
  proc.AddDefaults();
  proc.AddPort("parport0", "632\t1656\n");  // 278h
  proc.AddPort("parport1", "888\t1912\n");  // 378h
  proc.AddPort("parport2", "956\t0\n");     // 3BCh
  EXPECT_EQ(FindParport(0x278, proc.root()).device, "/dev/parport0");
  EXPECT_EQ(FindParport(0x378, proc.root()).device, "/dev/parport1");
  EXPECT_EQ(FindParport(0x3BC, proc.root()).device, "/dev/parport2");
  EXPECT_EQ(FindParport(0x378, proc.root()).problem, "");
}

TEST(ParportLookup, MatchesTheBaseNotTheHighAddressAndTakesTheLowestNumber) {
  FakeProc proc;
  // As text, parport10 sorts before parport2, so a lookup that compared names as strings would
  // pick the wrong one; the numbers 10 and 2 have to be compared.
  proc.AddPort("parport10", "888\t1912\n");
  proc.AddPort("parport2", "888\t1912\n");
  // The lowest number of the three, but 888 (378h) stands in the second field here and the base is
  // 1912 (778h), so it must not match.
  proc.AddPort("parport1", "1912\t888\n");
  EXPECT_EQ(FindParport(0x378, proc.root()).device, "/dev/parport2");
}

TEST(ParportLookup, NoMatchSaysWhatTheKernelLists) {
  FakeProc proc;
  proc.AddDefaults();
  proc.AddPort("parport0", "632\t1656\n");
  proc.AddPort("parport1", "49152\t49160\n");  // a PCI card at C000h
  const ParportLookup found = FindParport(0x378, proc.root());
  EXPECT_EQ(found.device, "");
  EXPECT_EQ(found.problem, "the kernel lists parport0 at 278h, parport1 at C000h");

  FakeProc empty;
  empty.AddDefaults();
  EXPECT_EQ(FindParport(0x378, empty.root()).problem, "the kernel lists no parallel port");
}

TEST(ParportLookup, UnreadableEntriesAreSkippedButNamed) {
  FakeProc proc;
  proc.AddPort("parport0", "garbage\n");
  proc.AddPort("parport1", "888\t1912\n");
  // A directory in place of the file makes the read itself fail, even for root, whom permission
  // bits would not stop.
  std::filesystem::create_directories(proc.root() + "/sys/dev/parport/parport2/base-addr");
  // A port further on is still found.
  EXPECT_EQ(FindParport(0x378, proc.root()).device, "/dev/parport1");

  // parport2 cannot be read either, yet the exact text ends after parport0: one unreadable entry
  // is reported, and the ports that were read come first.
  const ParportLookup found = FindParport(0x278, proc.root());
  EXPECT_EQ(found.device, "");
  EXPECT_EQ(found.problem, "the kernel lists parport1 at 378h; cannot read " + proc.root() +
                               "/sys/dev/parport/parport0/base-addr: Invalid argument");

  FakeProc only_unreadable;
  std::filesystem::create_directories(only_unreadable.root() +
                                      "/sys/dev/parport/parport0/base-addr");
  EXPECT_NE(FindParport(0x378, only_unreadable.root()).problem.find("Is a directory"),
            std::string::npos);
}

TEST(ParportLookup, WithoutTheParportDriverThereIsNoDirectory) {
  TempDir proc;
  const ParportLookup found = FindParport(0x378, proc.path());
  EXPECT_EQ(found.device, "");
  EXPECT_EQ(found.problem, proc.path() +
                               "/sys/dev/parport: No such file or directory (no parallel "
                               "port driver loaded: modprobe parport_pc)");
}

TEST(ParportLookup, HexAddressesAsThePortTableWritesThem) {
  EXPECT_EQ(HexAddress(0x378), "378h");
  EXPECT_EQ(HexAddress(0x3BC), "3BCh");
  EXPECT_EQ(HexAddress(0xC000), "C000h");
  EXPECT_EQ(HexAddress(0), "0h");
}

}  // namespace
}  // namespace minutemark
