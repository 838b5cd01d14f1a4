// The system calls the program makes on its devices and files, behind one
// seam so that tests can record them and fail any one with a chosen errno.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <string>

namespace minutemark {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  // Each answers as the call of its name does: its result, or -1 (nullptr)
  // with errno set.
  virtual int Open(const std::string& path, int flags, mode_t mode = 0) = 0;  // open(2)
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;       // ioctl(2)
  virtual int Fcntl(int fd, int command, int argument) = 0;          // fcntl(2), an int argument
  virtual int GetAttributes(int fd, termios& attributes) = 0;        // tcgetattr(3)
  virtual int SetAttributes(int fd, const termios& attributes) = 0;  // tcsetattr(3), at once
  virtual int Status(int fd, struct stat& status) = 0;               // fstat(2)
  virtual ssize_t Read(int fd, void* bytes, std::size_t size) = 0;   // read(2)
  // write(2) at the file position when `at` is -1, else pwrite(2) at `at`.
  virtual ssize_t Write(int fd, const void* bytes, std::size_t size, off_t at) = 0;
  virtual int Truncate(int fd, off_t size) = 0;             // ftruncate(2)
  virtual int Unlink(const std::string& path) = 0;          // unlink(2)
  virtual DIR* OpenDirectory(const std::string& path) = 0;  // opendir(3)
  virtual int Close(int fd) = 0;                            // close(2)
};

// The kernel's calls.
SystemCalls& RealSystemCalls();

}  // namespace minutemark
