#include "platform/linux/ports/wav_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "encoder/jjy_encoder.h"
#include "impair/sound_faults.h"
#include "platform/linux/system/system_calls.h"
#include "tests/support/carrier_envelope.h"
#include "tests/support/frame_decode.h"
#include "tests/support/micros.h"
#include "tests/support/sim_helpers.h"
#include "tests/support/wav_reader.h"

namespace minutemark {
namespace {

using testing::At;
using testing::CarrierEdge;
using testing::EnvelopeDetector;
using testing::LittleEndian;
using testing::ReadWav;
using testing::WavFile;

using testing::kSecond;

// A file in the test's temporary folder, removed afterwards.
struct TempFile {
  explicit TempFile(const std::string& name)
      : path(std::filesystem::path(::testing::TempDir()) /
             ("minutemark_" + std::to_string(::getpid()) + "_" + name)) {}
  ~TempFile() { std::filesystem::remove(path); }
  std::string path;
};

// The header's sizes as they stand, and the file's.
bool SizesMatchTheFile(const std::string& path) {
  unsigned char h[44];
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(h), sizeof h);
  const auto size = std::filesystem::file_size(path);
  return in.good() && LittleEndian(h + 4, 4) + 8 == size && LittleEndian(h + 40, 4) + 44 == size;
}

int EntryOfWidth(double micros) {
  if (std::abs(micros - 100'000) < 20'000) return 0;
  if (std::abs(micros - 200'000) < 20'000) return 1;
  ADD_FAILURE() << "pulse of " << micros << " us";
  return -1;
}

// Two minutes of the whole program, written to a WAV as it runs: the
// envelope of the file gives back every write at its time and the frames.
TEST(WavOutput, TwoMinutesOfARunCarryTheirFramesWithEdgesAtTheWritesTimes) {
  TempFile file("run.wav");
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59});
  const std::int64_t origin = machine.now();
  auto wav = std::make_unique<WavOutput>(file.path, CarrierFormatFor(kDcf77Carrier), origin);
  int valid_after_write = 0;
  machine.OnPortWrite([&](const SimulatedMachine::PortEvent& e) {
    wav->Write(e.address, e.value, e.micros);
    valid_after_write += SizesMatchTheFile(file.path);
  });
  machine.RunUntil(At(2024, 12, 21, 17, 23, 59));
  wav.reset();
  const auto& log = machine.port_log();
  ASSERT_EQ(log.size(), 4u * 59);
  EXPECT_EQ(valid_after_write, static_cast<int>(log.size()));

  WavFile read = ReadWav(file.path);
  EXPECT_EQ(read.problem, "");
  EXPECT_EQ(read.rate, 192000);
  // The tail: a second past the last write.
  EXPECT_EQ(read.data_bytes / 2, (log.back().micros - origin + kSecond) * 192000 / kSecond);
  const std::vector<CarrierEdge> edges = read.detector.Edges();
  ASSERT_EQ(edges.size(), log.size());
  double worst = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(edges[i].rising, log[i].value == 3) << "write " << i;
    const double error = edges[i].micros - static_cast<double>(log[i].micros - origin);
    worst = std::max(worst, std::abs(error));
  }
  EXPECT_LT(worst, 1000.0);
  RecordProperty("worst_edge_error_us", std::to_string(worst));
  constexpr double kReduced = kDcf77Carrier.reduced_amplitude;
  EXPECT_NEAR(read.detector.High() / read.detector.Low(), 1 / kReduced, 0.1 / kReduced);

  for (int m = 0; m < 2; ++m) {
    MinuteFrame frame{};
    for (int i = 0; i < 59; ++i) {
      const std::size_t fall = 2 * (59 * m + i);
      frame[i] =
          static_cast<std::int16_t>(EntryOfWidth(edges[fall + 1].micros - edges[fall].micros));
    }
    const DecodedFrame d = Decode(frame);
    EXPECT_TRUE(d.parities_ok);
    EXPECT_EQ(d.hour * 100 + d.minute, 1723 + m);
    EXPECT_EQ(d.day * 100 + d.month, 2112);
  }
}

// The port byte's three levels reach the file at a code's own carrier: 0 the
// station's reduced level, kCarrierOffLevel nothing, 3 the full carrier.
TEST(WavOutput, EachPortLevelGivesItsCarrierLevelAtTheCodesCarrier) {
  TempFile file("levels.wav");
  {
    WavOutput wav(file.path, CarrierFormatFor(kJjyCarrier), 0);
    wav.Write(0x378, kPulseLevel, kSecond / 5);
    wav.Write(0x378, kCarrierOffLevel, kSecond / 2);
    wav.Write(0x378, kIdleLevel, 7 * kSecond / 10);
  }
  WavFile read = ReadWav(file.path);
  ASSERT_EQ(read.problem, "");
  EXPECT_EQ(read.rate, 192000);
  const double full = read.detector.LevelAt(100);
  EXPECT_NEAR(full, kFullAmplitude * 32767 / std::sqrt(2.0), 0.01 * full);
  EXPECT_NEAR(read.detector.LevelAt(350) / full, kJjyCarrier.reduced_amplitude, 0.002);
  EXPECT_EQ(read.detector.LevelAt(600), 0);
  EXPECT_NEAR(read.detector.LevelAt(800) / full, 1.0, 0.002);
}

// Noise in ten seconds of the program's clock: the file carries it there,
// at its ratio, and nowhere else.
TEST(WavOutput, ASampleFilterChangesTheSamplesOnTheProgramClock) {
  TempFile file("noise.wav");
  SimulatedMachine machine({2024, 12, 21, 17, 21, 59});
  const std::int64_t origin = machine.now();
  const double peak = kFullAmplitude * 32767;
  SoundFaults noise(192000, {peak, peak / std::sqrt(2.0)}, 0.01, 1);
  noise.Add({origin + 10 * kSecond, origin + 20 * kSecond, 0.01, 0});
  auto wav =
      std::make_unique<WavOutput>(file.path, CarrierFormatFor(kDcf77Carrier), origin, &noise);
  machine.OnPortWrite(
      [&](const SimulatedMachine::PortEvent& e) { wav->Write(e.address, e.value, e.micros); });
  machine.RunUntil(origin + 25 * kSecond);
  wav.reset();
  auto snr_of_seconds = [&](int from, int to) {
    testing::SnrMeter meter(192000, kDcf77Carrier.frequency_hz);
    meter.Feed(testing::WavSamples(file.path, from * 192000, (to - from) * 192000));
    return meter.SnrDb();
  };
  EXPECT_GT(snr_of_seconds(1, 9), 60);
  EXPECT_NEAR(snr_of_seconds(11, 19), 20, 0.3);
  EXPECT_GT(snr_of_seconds(21, 24), 60);
}

// The file cannot go back: after a clock stepped back (here in the middle
// of a pulse, which the program then ends at once) the edges go on from the
// last one, keeping their spacing.
TEST(WavOutput, AClockSteppedBackContinuesFromTheLastEdge) {
  TempFile file("back.wav");
  {
    WavOutput wav(file.path, CarrierFormatFor(kDcf77Carrier), 0);
    wav.Write(0x378, 0, 10 * kSecond);
    wav.Write(0x378, 3, 5 * kSecond);
    wav.Write(0x378, 0, 6 * kSecond);
    wav.Write(0x378, 3, 6 * kSecond + 200'000);
  }
  WavFile read = ReadWav(file.path);
  EXPECT_EQ(read.problem, "");
  const auto edges = read.detector.Edges();
  ASSERT_EQ(edges.size(), 2u);  // the pulse cut short has no length left
  EXPECT_NEAR(edges[0].micros, 11e6, 100);
  EXPECT_NEAR(edges[1].micros, 11.2e6, 100);
  EXPECT_EQ(read.data_bytes / 2, 192000u * 122 / 10);
}

TEST(WavOutput, AFileThatCannotBeWrittenIsOneLineNamingItAndTheReason) {
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {
      {"/nonexistent-folder/out.wav", "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    try {
      WavOutput wav(c.path, CarrierFormatFor(kDcf77Carrier), 0);
      wav.Begin();
      ADD_FAILURE() << c.path << " opened";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("wav file " + c.path + ": " + c.reason + "; ", 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos);
    }
  }
}

TEST(WavOutput, AFullFileStopsWithAnErrorAndStaysValid) {
  TempFile file("full.wav");
  {
    WavOutput wav(file.path, CarrierFormatFor({15500, kDcf77Carrier.reduced_amplitude}), 0, nullptr,
                  1000);
    wav.Write(0x378, 0, 1000);  // 48 samples: fits
    try {
      wav.Write(0x378, 3, kSecond);
      ADD_FAILURE() << "no error";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), EFBIG);
      EXPECT_NE(std::string(e.what()).find("wav file " + file.path + " is full"),
                std::string::npos);
      // At the rate of this file, not another's.
      EXPECT_NE(std::string(e.what()).find(" at 48000 Hz"), std::string::npos) << e.what();
    }
    EXPECT_THROW(wav.Write(0x378, 0, 2 * kSecond), std::system_error);
  }
  EXPECT_TRUE(SizesMatchTheFile(file.path));
  EXPECT_EQ(std::filesystem::file_size(file.path), 1044u);
}

// The kernel's calls, but a disk that takes only `room` more bytes: the
// write that crosses it writes what fits and fails with ENOSPC, as a full
// file system does.
class FillingDisk final : public SystemCalls {
 public:
  explicit FillingDisk(std::size_t room) : room_(room) {}
  int Open(const std::string& path, int flags, mode_t mode) override {
    return real_.Open(path, flags, mode);
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    return real_.Ioctl(fd, request, argument);
  }
  int Fcntl(int fd, int command, int argument) override {
    return real_.Fcntl(fd, command, argument);
  }
  int GetAttributes(int fd, termios& t) override { return real_.GetAttributes(fd, t); }
  int SetAttributes(int fd, const termios& t) override { return real_.SetAttributes(fd, t); }
  int Status(int fd, struct stat& status) override { return real_.Status(fd, status); }
  ssize_t Read(int fd, void* bytes, std::size_t size) override {
    return real_.Read(fd, bytes, size);
  }
  ssize_t Write(int fd, const void* bytes, std::size_t size, off_t at) override {
    // Bytes over those the file has take no room.
    struct stat status {};
    real_.Status(fd, status);
    const off_t from = at < 0 ? status.st_size : at;
    const std::size_t over =
        from >= status.st_size ? 0 : static_cast<std::size_t>(status.st_size - from);
    const std::size_t fits = std::min(size, over + room_);
    if (fits == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = real_.Write(fd, bytes, fits, at);
    if (n > 0 && static_cast<std::size_t>(n) > over) room_ -= static_cast<std::size_t>(n) - over;
    return n;
  }
  int Truncate(int fd, off_t size) override { return real_.Truncate(fd, size); }
  int Unlink(const std::string& path) override { return real_.Unlink(path); }
  DIR* OpenDirectory(const std::string& path) override { return real_.OpenDirectory(path); }
  int Close(int fd) override { return real_.Close(fd); }

 private:
  SystemCalls& real_ = RealSystemCalls();
  std::size_t room_;
};

// Whichever write the disk fills in (the header's, a chunk's, part way
// through one), the file left is a whole WAV: no byte past those counted.
TEST(WavOutput, ADiskThatFillsLeavesAWholeWav) {
  for (const std::size_t room : {std::size_t{44}, std::size_t{1001}, std::size_t{150'001}}) {
    TempFile file("disk.wav");
    FillingDisk disk(room);
    {
      WavOutput wav(file.path, CarrierFormatFor(kDcf77Carrier), 0, nullptr, kWavMaxDataBytes, disk);
      wav.Begin();
      try {
        for (int second = 1; second < 10; ++second)
          wav.Write(0x378, second % 2 ? 0 : 3, second * kSecond);
        ADD_FAILURE() << "the disk never filled";
      } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOSPC) << room;
      }
    }
    EXPECT_TRUE(SizesMatchTheFile(file.path)) << room;
    EXPECT_EQ(std::filesystem::file_size(file.path) % 2, 0u) << room;
  }
}

// A setup that fails after the WAV was opened leaves the file there as it
// was, and one that was not there is not left behind.
TEST(WavOutput, NothingIsCreatedOrEmptiedBeforeBegin) {
  TempFile kept("kept.wav");
  std::ofstream(kept.path) << "old";
  TempFile made("made.wav");
  { WavOutput wav(kept.path, CarrierFormatFor(kDcf77Carrier), 0); }
  { WavOutput wav(made.path, CarrierFormatFor(kDcf77Carrier), 0); }
  std::ifstream in(kept.path);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old");
  EXPECT_FALSE(std::filesystem::exists(made.path));
  {
    WavOutput wav(kept.path, CarrierFormatFor(kDcf77Carrier), 0);
    wav.Begin();
  }
  EXPECT_TRUE(SizesMatchTheFile(kept.path));
}

}  // namespace
}  // namespace minutemark
