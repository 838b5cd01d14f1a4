#include "platform/linux/key_sequence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/linux/key_reader.h"

namespace minutemark {
namespace {

std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

std::string Text(const KeyText& key) { return std::string(key.view().data(), key.size()); }

std::string Extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(ParseKey, SequencesAreKeysWithoutACharacterAndALoneEscapeIsEscape) {
  struct Case {
    std::string bytes;
    bool more_may_follow;
    std::string key;  // empty: incomplete, wait for more
    std::size_t consumed;
  };
  const Case cases[] = {
      {"\x1b", true, "", 0},
      {"\x1b", false, "\x1b", 1},
      {"\x1b[A", true, Extended(0x48), 3},     // Up
      {"\x1bOP", true, Extended(0x3B), 3},     // F1, SS3 form
      {"\x1b[15~", true, Extended(0x3F), 5},   // F5
      {"\x1b[24~", true, Extended(0x86), 5},   // F12
      {"\x1b[1;5C", true, Extended(0x4D), 6},  // Ctrl-Right
      {"\x1b[[A", true, Extended(0x3B), 4},    // F1 of the Linux console
      {"\x1b[", true, "", 0},
      {"\x1b[1;", true, "", 0},
      {"\x1b[", false, Extended(0), 2},  // cut short: a key, but never Escape
      {"\x1bO", false, Extended(0), 2},
      {"\x1b[A\x1b", true, Extended(0x48), 3},
      {"\x1b[\x1b", true, Extended(0), 2},   // broken off by the next Escape
      {"\x1b\x1b[A", true, Extended(0), 4},  // Alt-Up
      {"\x1b\x1b", false, "\x1b", 1},        // two Escapes
      {"\x1bx", true, Extended(0), 2},       // Alt-x
      {"a", true, "a", 1},
      {"\r", true, "\r", 1},
      {"\x7f", true, "\x08", 1},
      {"\xc3\xa8", true, "\x8a", 2},  // è, typed in UTF-8
      {"\xc3", true, "", 0},
      {"\xe2\x82\xac", true, Extended(0), 3},  // the euro sign: not in the code page
      {"\x80", true, Extended(0), 1},
      {"\x1b[" + std::string(40, '1'), true, Extended(0), 32},  // junk, dropped in pieces
  };
  for (const Case& c : cases) {
    const ParsedKey parsed = ParseKey(Bytes(c.bytes), c.more_may_follow);
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    if (c.key.empty()) {
      EXPECT_EQ(parsed.status, ParsedKey::Status::kIncomplete);
    } else {
      ASSERT_EQ(parsed.status, ParsedKey::Status::kKey);
      EXPECT_EQ(Text(parsed.key), c.key);
      EXPECT_EQ(parsed.consumed, c.consumed);
    }
  }
  EXPECT_EQ(ParseKey({}, true).status, ParsedKey::Status::kNone);
}

class KeyReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  // Writes and reads at once, as after a wait that saw the bytes.
  void Arrive(KeyReader& reader, const std::string& bytes, std::int64_t now) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    reader.ReadWaiting(now);
  }
  // Every key the reader gives up to `now`.
  std::string TakeAll(KeyReader& reader, std::int64_t now) {
    std::string keys;
    while (auto key = reader.Take(now)) keys += Text(*key) + "|";
    return keys;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(KeyReaderTest, ALoneEscapeCountsOnlyAfterTheDelay) {
  KeyReader reader(fds_[0]);
  EXPECT_EQ(reader.decide_at(), INT64_MAX);
  Arrive(reader, "\x1b", 1'000'000);
  EXPECT_EQ(reader.decide_at(), 1'000'000 + KeyReader::kEscapeDelayMicros);
  EXPECT_EQ(TakeAll(reader, 1'000'000 + KeyReader::kEscapeDelayMicros - 1), "");
  EXPECT_EQ(TakeAll(reader, 1'000'000 + KeyReader::kEscapeDelayMicros), "\x1b|");
  EXPECT_EQ(reader.decide_at(), INT64_MAX);
}

TEST_F(KeyReaderTest, ASequenceSplitAcrossReadsNeverReadsAsEscape) {
  const std::string sequences[] = {"\x1b[A", "\x1bOQ", "\x1b[15~", "\x1b[1;2D", "\x1b\x1b[B"};
  for (const std::string& sequence : sequences) {
    for (std::size_t split = 1; split < sequence.size(); ++split) {
      KeyReader reader(fds_[0]);
      std::int64_t now = 5'000'000;
      Arrive(reader, sequence.substr(0, split), now);
      std::string keys = TakeAll(reader, now + 10'000);  // the rest comes 10 ms later
      Arrive(reader, sequence.substr(split), now + 10'000);
      keys += TakeAll(reader, now + 1'000'000);
      SCOPED_TRACE(::testing::PrintToString(sequence) + " split at " + std::to_string(split));
      ASSERT_EQ(keys.size(), 3u);  // one key of two bytes, and the "|"
      EXPECT_EQ(keys[0], '\0');
    }
  }
}

TEST_F(KeyReaderTest, EndOfInputStopsTheKeysButKeepsWhatCame) {
  KeyReader reader(fds_[0]);
  Arrive(reader, "q\x1b", 0);
  close(fds_[1]);
  fds_[1] = -1;
  reader.ReadWaiting(1);
  EXPECT_EQ(reader.fd(), -1);
  // No more can follow: the held Escape is decided at once.
  EXPECT_EQ(TakeAll(reader, 2), "q|\x1b|");
}

}  // namespace
}  // namespace minutemark
