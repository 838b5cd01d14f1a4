#include "platform/linux/key_reader.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <span>

#include "platform/linux/key_sequence.h"

namespace minutemark {

void KeyReader::ReadWaiting(std::int64_t now) {
  if (fd_ < 0) return;
  if (size_ == held_.size()) size_ = 0;  // a full buffer of no key at all: junk
  const ssize_t n = read(fd_, held_.data() + size_, held_.size() - size_);
  if (n > 0) {
    size_ += static_cast<std::size_t>(n);
    last_read_ = now;
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    fd_ = -1;  // end of input or a hung-up terminal: keys are over, the program goes on
  }
}

std::optional<KeyText> KeyReader::TakeHeld(std::int64_t now) {
  const bool more_may_follow = now - last_read_ < kEscapeDelayMicros && fd_ >= 0;
  const ParsedKey parsed = ParseKey(std::span(held_.data(), size_), more_may_follow);
  if (parsed.status != ParsedKey::Status::kKey) return std::nullopt;
  size_ -= parsed.consumed;
  std::memmove(held_.data(), held_.data() + parsed.consumed, size_);
  return parsed.key;
}

}  // namespace minutemark
