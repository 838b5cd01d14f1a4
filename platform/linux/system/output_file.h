// A file that an output writes (a WAV, a trace), opened so that a setup that
// fails later harms nothing: a file already there is kept as it was, and one
// that did not exist is removed again, until Begin() empties it for the run.
// A FIFO or a device is written as it is.
#pragma once

#include <string>
#include <string_view>

#include "platform/linux/system/descriptor.h"

namespace minutemark {

class OutputFile {
 public:
  // Opens `path` for writing, with `flags` added (O_NONBLOCK, say); throws
  // SystemError "`what` PATH: reason; `what_to_do`".
  OutputFile(const std::string& path, std::string_view what, std::string_view what_to_do,
             int flags = 0, SystemCalls& calls = RealSystemCalls());
  // Removes the file it created if the run never began.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Empties a regular file that was there; once. Throws SystemError.
  void Begin();
  bool begun() const { return begun_; }
  // True when the file has lost its last name (deleted or replaced): what is
  // written goes nowhere anyone can read.
  bool Unlinked() const;

  const UniqueFd& fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string what_;
  UniqueFd fd_;
  bool created_ = false;  // by this open
  bool begun_ = false;
};

}  // namespace minutemark
