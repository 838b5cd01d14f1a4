/*
 * Runs the program in a forked child and brings its measurements back through a pipe. RunChild
 * drives a LinuxMachine with a recording port until RunClock ends the run, then sends a
 * ChildHeader followed by the raw write records. RunOnce reads both, reaps the child, sorts out
 * the kinds of failure and only then computes the figures. Both sides are the same process image,
 * so structs can cross the pipe as plain bytes.
 */
#include "bench/one_run.h"

#include <errno.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "bench/stand_ins.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/program_clock.h"
#include "platform/linux/realtime.h"
#include "platform/linux/signals.h"
#include "platform/linux/system/descriptor.h"

namespace minutemark::bench {
namespace {

// What the child sends back ahead of its port writes.
struct ChildHeader {
  // The program's own result. The child process's exit status says only whether the figures were
  // sent.
  int exit_status;
  std::int64_t wall_micros;
  std::int64_t cpu_micros;
  long max_rss_kib;
  std::uint64_t write_count;
};

std::int64_t MicrosOf(const timeval& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000 + t.tv_usec;
}

std::int64_t CpuMicros() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return MicrosOf(usage.ru_utime) + MicrosOf(usage.ru_stime);
}

// A pipe may deliver less than asked, hence the loop. End of file before `size` bytes is a
// failure; a size of 0 succeeds without reading.
bool ReadAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The child: the program on the Linux machine until the deadline, then its
// figures down `fd`. Returns the child's exit status.
int RunChild(const RunPlan& plan, int fd) {
  // A refusal is only reported; the run goes on without realtime.
  if (plan.realtime) {
    const std::string refused = EnterRealtime();
    if (!refused.empty()) std::fprintf(stderr, "minutemark_bench: %s\n", refused.c_str());
  }
  // Two writes a second, and room for the odd extra.
  RecordingPort port(static_cast<std::size_t>(plan.seconds) * 2 + 16);
  QuietConsole console;
  SystemClock system_clock;
  const std::int64_t start = system_clock.NowMicros();
  RunClock clock(
      system_clock, start + plan.seconds * std::int64_t{1'000'000},
      plan.mode == Mode::kProgram ? RunClock::Waits::kUntilDeadline : RunClock::Waits::kNever);
  ChildHeader header{};
  const std::int64_t cpu_before = CpuMicros();
  {
    // Must be in place before Run: RunClock raises SIGTERM at the deadline, and its default action
    // would kill the child before it could send anything.
    SignalHandlers signals;
    LinuxMachine machine(clock, console, port, "");
    header.exit_status = machine.Run();
  }
  // Taken after the block above, so tearing down the machine and the handlers counts in both wall
  // and CPU time.
  header.wall_micros = system_clock.NowMicros() - start;
  header.cpu_micros = CpuMicros() - cpu_before;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  header.max_rss_kib = usage.ru_maxrss;
  header.write_count = port.writes().size();
  const bool sent =
      WriteAll(fd, &header, sizeof header) == 0 &&
      WriteAll(fd, port.writes().data(), port.writes().size() * sizeof(PortWriteRecord)) == 0;
  return sent ? 0 : 1;
}

}  // namespace

RunFigures RunOnce(const RunPlan& plan) {
  RunFigures figures;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    figures.failure = std::string("pipe: ") + std::strerror(errno);
    return figures;
  }
  std::fflush(nullptr);  // the child must not print the parent's buffered text again
  const pid_t child = fork();
  if (child < 0) {
    figures.failure = std::string("fork: ") + std::strerror(errno);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return figures;
  }
  if (child == 0) {
    close(pipe_fds[0]);
    const int status = RunChild(plan, pipe_fds[1]);
    // _exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(nullptr);
    _exit(status);  // no destructors of the parent's objects in the child
  }
  // While the parent held a write end open, ReadAll would never see end of file from a child that
  // died early.
  close(pipe_fds[1]);

  ChildHeader header{};
  std::vector<PortWriteRecord> writes;
  // Reading comes before waitpid: a child with more data than the pipe holds blocks until someone
  // reads, and would never exit.
  bool received = ReadAll(pipe_fds[0], &header, sizeof header);
  if (received) {
    writes.resize(header.write_count);
    received = ReadAll(pipe_fds[0], writes.data(), writes.size() * sizeof(PortWriteRecord));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested first because a killed child usually leaves the data short too, and the signal is the
  // more telling reason.
  if (WIFSIGNALED(status)) {
    figures.failure = "the run's process was killed by signal " + std::to_string(WTERMSIG(status));
    return figures;
  }
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    figures.failure = "the run's process failed";
    return figures;
  }
  if (header.exit_status != 0) {
    figures.failure = "the program ended with status " + std::to_string(header.exit_status);
    return figures;
  }
  figures.ok = true;
  // Has to come before `writes` is moved away on the next line.
  figures.edges = MeasureEdges(writes);
  figures.writes = std::move(writes);
  figures.wall_seconds = static_cast<double>(header.wall_micros) / 1e6;
  // 35,000 us of CPU in 70,000,000 us of wall time gives 0.05.
  figures.cpu_percent = header.wall_micros > 0 ? 100.0 * static_cast<double>(header.cpu_micros) /
                                                     static_cast<double>(header.wall_micros)
                                               : 0;
  figures.max_rss_kib = header.max_rss_kib;
  return figures;
}

}  // namespace minutemark::bench
