#include "platform/linux/realtime.h"

#include <errno.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace minutemark {
namespace {

// Modest: above every ordinary task, below the kernel's interrupt threads (50)
// and far below its watchdogs (99). The program needs the processor for some
// tens of microseconds at each of a few wake-ups a second.
constexpr int kFifoPriority = 10;

bool MayLockWithoutLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_IPC_LOCK / 32].effective & (1u << (CAP_IPC_LOCK % 32))) != 0;
}

}  // namespace

std::string EnterRealtime() {
  std::string refused;
  int refusals = 0;
  // Pages mapped later are locked too only where the lock limit cannot be
  // reached: past it, a growing stack or heap would fail instead of paging.
  const int flags = MCL_CURRENT | (MayLockWithoutLimit() ? MCL_FUTURE : 0);
  if (mlockall(flags) != 0) {
    refused += std::string("memory not locked (") + std::strerror(errno) + ")";
    ++refusals;
  }
  sched_param param{};
  param.sched_priority = kFifoPriority;
  // Reset on fork: no process started from this one inherits the class.
  if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) != 0) {
    if (refusals > 0) refused += ", ";
    refused += std::string("no real-time scheduling (") + std::strerror(errno) + ")";
    ++refusals;
  }
  if (refusals == 0) return refused;
  return "--realtime: " + refused +
         (refusals == 1 ? "; running without it" : "; running without them");
}

}  // namespace minutemark
