// A failed system call as one line for the user: what failed, on which device
// or file, the system's reason, and what to do about it:
//   serial device /dev/ttyUSB0: Permission denied; join group dialout (...)
// code() keeps the errno, for the code that wants to tell failures apart.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>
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

// The one error path of a failed call: reads errno first, before building
// the line can change it, and throws `Error(errno, "WHAT DEVICE", advice,
// extra...)`, a SystemError or one derived from it. The texts are views, so
// that passing them touches nothing.
template <class Error = SystemError, class... Extra>
[[noreturn]] void ThrowSystemError(std::string_view what, std::string_view device,
                                   std::string_view advice = {}, const Extra&... extra) {
  const int error = errno;
  std::string what_failed(what);
  if (!device.empty()) what_failed.append(" ").append(device);
  throw Error(error, what_failed, std::string(advice), extra...);
}

}  // namespace minutemark
