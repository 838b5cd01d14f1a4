// A sound card for the audio tests, on a virtual clock that the test moves:
// it starts playing when its buffer is full, plays `rate` frames a second,
// runs dry (an underrun) when fed too slowly, and keeps every frame it was
// given. Any call can be made to fail with an errno.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/linux/ports/audio_device.h"

namespace minutemark::testing {

struct CardState {
  std::int64_t now = 0;         // virtual micros; Wait moves it, up to wait_limit
  std::int64_t wait_limit = 0;  // a Wait does not take the clock past this
  long buffer = 7680;           // frames: 40 ms at 192 kHz
  long period = 1920;
  std::int64_t delay_noise = 0;         // Delay reports up to this many frames off, either way
  std::map<std::string, int> failures;  // call name -> negative errno, every time
  std::vector<std::string> calls;       // the calls other than the feeding ones
  unsigned channels = 0;
  unsigned rate = 0;
  std::vector<std::int16_t> tape;  // channel 0 of every frame written
  int recovered = 0;               // underruns recovered from
  bool clockless = false;          // plays whatever it is given at once, as ALSA's null PCM
};

class VirtualCard final : public AudioDevice {
 public:
  explicit VirtualCard(CardState& state) : s_(state) {}
  ~VirtualCard() override { s_.calls.push_back("close"); }

  int Open(const std::string& pcm) override { return Named("open " + pcm, "open"); }
  int Configure(unsigned channels, unsigned rate, unsigned) override {
    const std::string name = channels == 1 ? "configure mono" : "configure stereo";
    if (const int error = Named(name, name); error < 0) return error;
    s_.channels = channels;
    s_.rate = rate;
    return 0;
  }
  int Sizes(long& buffer, long& period) override {
    buffer = s_.buffer;
    period = s_.period;
    return Named("sizes", "sizes");
  }
  long Avail() override {
    if (const int error = Fails("avail"); error < 0 || Dry()) return error < 0 ? error : -EPIPE;
    return s_.buffer - Queued();
  }
  int Delay(long& frames) override {
    if (Dry()) return -EPIPE;
    const std::int64_t noise = s_.delay_noise == 0 ? 0
                                                   : std::uniform_int_distribution<std::int64_t>(
                                                         -s_.delay_noise, s_.delay_noise)(random_);
    frames = static_cast<long>(std::max<std::int64_t>(0, Queued() + noise));
    return 0;
  }
  long Write(const std::int16_t* frames, long count) override {
    if (const int error = Fails("write"); error < 0) return error;
    if (Dry()) return -EPIPE;
    const long taken = std::min<long>(count, s_.buffer - Queued());
    if (taken == 0) return -EAGAIN;
    for (long i = 0; i < taken; ++i) s_.tape.push_back(frames[i * s_.channels]);
    written_ += taken;
    if (!running_ && Queued() >= s_.buffer) {  // the start threshold: a full buffer
      running_ = true;
      run_start_ = s_.now;
      played_before_ = written_ - Queued();
    }
    return taken;
  }
  int Wait(int timeout_millis) override {
    if (const int error = Fails("wait"); error < 0) return error;
    if (Dry()) return -EPIPE;
    // Until a period is free, the timeout, or the test's limit.
    std::int64_t until = s_.now + timeout_millis * 1000;
    if (running_) {
      const std::int64_t frame_needed = written_ - s_.buffer + s_.period;
      until = std::min(until, run_start_ + MicrosOf(frame_needed - played_before_) + 1);
    }
    s_.now = std::max(s_.now, std::min(until, s_.wait_limit));
    return s_.buffer - Queued() >= s_.period ? 1 : 0;
  }
  int Recover(int error) override {
    if (error != -EPIPE) return error;
    ++s_.recovered;
    running_ = false;
    played_before_ = written_;  // a dry card has played all it had
    return 0;
  }
  void Drop() override { s_.calls.push_back("drop"); }
  std::string ErrorText(int error) override { return std::strerror(-error); }

  // Frames the card had played by virtual time `micros`, since the start.
  std::int64_t PlayedAt(std::int64_t micros) const {
    if (!running_) return played_before_;
    return played_before_ + (micros - run_start_) * s_.rate / 1'000'000;
  }

 private:
  std::int64_t MicrosOf(std::int64_t frames) const { return frames * 1'000'000 / s_.rate; }
  std::int64_t Played() const {
    return s_.clockless ? written_ : std::min(PlayedAt(s_.now), written_);
  }
  std::int64_t Queued() const { return written_ - Played(); }
  bool Dry() const { return !s_.clockless && running_ && PlayedAt(s_.now) > written_; }
  int Fails(const std::string& name) {
    const auto it = s_.failures.find(name);
    return it == s_.failures.end() ? 0 : it->second;
  }
  int Named(const std::string& entry, const std::string& name) {
    s_.calls.push_back(entry);
    return Fails(name);
  }

  CardState& s_;
  bool running_ = false;
  std::int64_t run_start_ = 0;      // virtual micros when the current run began
  std::int64_t played_before_ = 0;  // frames played before it
  std::int64_t written_ = 0;
  std::mt19937 random_{77};
};

}  // namespace minutemark::testing
