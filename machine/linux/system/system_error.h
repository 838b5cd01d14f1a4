// A failed system call as one line for the user: what failed, on which device
// or file, the system's reason, and what to do about it:
//   serial device /dev/ttyUSB0: Permission denied; join group dialout (...)
// code() keeps the errno, for the code that wants to tell failures apart.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace minutemark {

class SystemError : public std::system_error {
 public:
  // `error` is an errno; the reason is the system's text for it.
  SystemError(int error, const std::string& what_failed, const std::string& what_to_do = "");
  // For a library whose codes go beyond errno (ALSA's), with its own text.
  SystemError(int error, const std::string& what_failed, const std::string& what_to_do,
              const std::string& reason);

  const char* what() const noexcept override { return line_.what(); }

 private:
  std::runtime_error line_;  // its copies cannot throw
};

}  // namespace minutemark
