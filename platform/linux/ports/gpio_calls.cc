/*
 * Drives one GPIO line through libgpiod, keeping the chip and the line between calls. The order is
 * OpenChip, RequestOutput, then SetValue as often as needed; Release lets go of both and may
 * follow a failure at any step.
 */
#include <gpiod.hpp>

#include "platform/linux/ports/optional_libraries.h"

namespace minutemark {
namespace {

// libgpiod's C++ binding.
class LibgpiodCalls final : public GpioCalls {
 public:
  unsigned OpenChip(const std::string& chip) override;
  void RequestOutput(unsigned offset, const std::string& consumer, bool active_low,
                     int value) override;
  void SetValue(int value) override;
  void Release() noexcept override;

 private:
  gpiod::chip chip_;
  gpiod::line line_;
};

unsigned LibgpiodCalls::OpenChip(const std::string& chip) {
  chip_.open(chip, gpiod::chip::OPEN_LOOKUP);
  return chip_.num_lines();
}

void LibgpiodCalls::RequestOutput(unsigned offset, const std::string& consumer, bool active_low,
                                  int value) {
  line_ = chip_.get_line(offset);
  gpiod::line_request request{consumer, gpiod::line_request::DIRECTION_OUTPUT, {}};
  if (active_low) request.flags = gpiod::line_request::FLAG_ACTIVE_LOW;
  line_.request(request, value);
}

void LibgpiodCalls::SetValue(int value) { line_.set_value(value); }

void LibgpiodCalls::Release() noexcept {
  // An exception leaving a noexcept method would end the program, so a failed release is swallowed
  // here.
  try {
    // The line is empty until RequestOutput, and libgpiod throws when an empty line is asked for
    // its state, hence this order.
    if (line_ && line_.is_requested()) line_.release();
    line_.reset();
  } catch (const std::exception&) {
    // Closing the chip below frees the line all the same.
  }
  chip_.reset();
}

}  // namespace

std::unique_ptr<GpioCalls> NewLibgpiodCalls() { return std::make_unique<LibgpiodCalls>(); }

}  // namespace minutemark
