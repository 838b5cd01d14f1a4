// Records the system calls of an output and fails a chosen one.
#pragma once

#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/linux/system/system_calls.h"

namespace minutemark {

// Each call is turned into a line of text and handed to Answer, which logs it and returns either
// the success value given or -1 with errno set. No real device is touched.
class FakeSystemCalls final : public SystemCalls {
 public:
  // Every successful Open returns this same descriptor, so the log cannot tell two opened paths
  // apart by number.
  static constexpr int kFd = 7;

  // The calls as "open PATH", "close 7", "PPCLAIM 7", "PPDATADIR 7 0",
  // "PPWDATA 7 3", "tcgetattr", "tcsetattr", "raise DTR RTS", "drop RTS".
  std::vector<std::string> log;
  // The first call whose log text starts with this fails with fail_errno.
  std::string fail_on;
  // Set together with fail_on; left at 0, a failing call would leave errno at 0.
  int fail_errno = 0;

  int open_flags = 0;    // of the last open
  termios attributes{};  // what tcgetattr finds and tcsetattr leaves

  int Open(const std::string& path, int flags, mode_t = 0) override {
    open_flags = flags;
    return Answer("open " + path, kFd);
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    // The modem line requests are logged by the lines they name, without the descriptor.
    if (request == TIOCMBIS || request == TIOCMBIC) {
      return Answer(ModemLinesText(request, *static_cast<int*>(argument)), 0);
    }
    std::string text = RequestName(request);
    text.append(" ").append(std::to_string(fd));
    // The argument's type depends on the request: PPWDATA points to one byte, PPDATADIR to an int.
    if (request == PPWDATA) {
      text.append(" ").append(std::to_string(*static_cast<unsigned char*>(argument)));
    }
    if (request == PPDATADIR) text.append(" ").append(std::to_string(*static_cast<int*>(argument)));
    return Answer(text, 0);
  }
  int GetAttributes(int, termios& t) override {
    t = attributes;
    return Answer("tcgetattr", 0);
  }
  int SetAttributes(int, const termios& t) override {
    // Stored before Answer decides, so the attributes change even when the call is made to fail.
    attributes = t;
    return Answer("tcsetattr", 0);
  }
  int Fcntl(int fd, int command, int) override {
    return Answer("fcntl " + std::to_string(fd) + " " + std::to_string(command), 0);
  }
  int Status(int, struct stat& status) override {
    // All zero, so the mode names no file type.
    status = {};
    return Answer("fstat", 0);
  }
  ssize_t Read(int, void*, std::size_t) override { return Answer("read", 0); }
  ssize_t Write(int fd, const void*, std::size_t size, off_t) override {
    // Reports the full size as written; neither the bytes nor the offset are logged.
    return Answer("write " + std::to_string(fd), static_cast<int>(size));
  }
  int Truncate(int fd, off_t) override { return Answer("ftruncate " + std::to_string(fd), 0); }
  int Unlink(const std::string& path) override { return Answer("unlink " + path, 0); }
  DIR* OpenDirectory(const std::string& path) override {
    Answer("opendir " + path, -1);
    // Set after Answer, so opening a directory gives ENOENT whatever fail_errno holds, though a
    // matching fail_on is still used up.
    errno = ENOENT;
    return nullptr;
  }
  int Close(int fd) override { return Answer("close " + std::to_string(fd), 0); }

 private:
  static std::string RequestName(unsigned long request) {
    switch (request) {
      case PPEXCL:
        return "PPEXCL";
      case PPCLAIM:
        return "PPCLAIM";
      case PPRELEASE:
        return "PPRELEASE";
      case PPWDATA:
        return "PPWDATA";
      case PPDATADIR:
        return "PPDATADIR";
      default:
        return "ioctl " + std::to_string(request);
    }
  }

  static std::string ModemLinesText(unsigned long request, int bits) {
    std::string text = request == TIOCMBIS ? "raise" : "drop";
    if (bits & TIOCM_DTR) text += " DTR";
    if (bits & TIOCM_RTS) text += " RTS";
    if (bits & ~(TIOCM_DTR | TIOCM_RTS)) text += " other";
    return text;
  }

  // Logs first, so a failed call is in the log too. The match is by prefix: "PPWDATA" fails the
  // next data write of any value, and "PPWDATA 7 3" would also match a write of 30.
  int Answer(const std::string& text, int result) {
    log.push_back(text);
    if (!fail_on.empty() && text.compare(0, fail_on.size(), fail_on) == 0) {
      // Cleared so that one call fails and later ones, such as a retry or the closing calls,
      // succeed.
      fail_on.clear();
      errno = fail_errno;
      return -1;
    }
    return result;
  }
};

}  // namespace minutemark
