// Fixed-size texts for the core: no heap, usable in a freestanding build.
// Characters are bytes of the PC code page 437.
#pragma once

#include <array>
#include <cstddef>

namespace minutemark {

// A borrowed run of characters; does not own them.
class TextView {
 public:
  constexpr TextView() = default;
  constexpr TextView(const char* data, std::size_t size) : data_(data), size_(size) {}
  // From a string literal; the terminating zero is not part of the text.
  template <std::size_t N>
  constexpr TextView(const char (&literal)[N]) : data_(literal), size_(N - 1) {}

  constexpr const char* data() const { return data_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + size_; }

  constexpr TextView First(std::size_t count) const {
    return count >= size_ ? *this : TextView(data_, count);
  }
  constexpr TextView Last(std::size_t count) const {
    return count >= size_ ? *this : TextView(data_ + size_ - count, count);
  }

  friend constexpr bool operator==(TextView a, TextView b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (a.data_[i] != b.data_[i]) return false;
    }
    return true;
  }

 private:
  const char* data_ = "";
  std::size_t size_ = 0;
};

// A text of at most Capacity characters held in place. Appending past the
// capacity drops the excess: every producer in this program knows its width.
template <std::size_t Capacity>
class FixedText {
 public:
  constexpr FixedText() = default;
  constexpr explicit FixedText(TextView text) { Append(text); }

  constexpr void Clear() { Shorten(0); }
  // Keeps the first `size` characters (all of them if there are fewer). The
  // characters dropped are zeroed, as those never written are: equal texts
  // are then equal arrays.
  constexpr void Shorten(std::size_t size) {
    for (std::size_t i = size; i < size_; ++i) chars_[i] = 0;
    if (size < size_) size_ = size;
  }
  constexpr void Append(char c) {
    if (size_ < Capacity) chars_[size_++] = c;
  }
  constexpr void Append(TextView text) {
    for (char c : text) Append(c);
  }

  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr TextView view() const { return TextView(chars_.data(), size_); }
  constexpr operator TextView() const { return view(); }

  // All of both arrays, a comparison of known length (the clock texts are
  // compared several times a second).
  friend constexpr bool operator==(const FixedText& a, const FixedText& b) {
    return a.size_ == b.size_ && a.chars_ == b.chars_;
  }
  friend constexpr bool operator==(const FixedText& a, TextView b) { return a.view() == b; }

 private:
  std::array<char, Capacity> chars_{};
  std::size_t size_ = 0;
};

}  // namespace minutemark
