#pragma once
// Text that holds a secret (a password on its way to the client): its memory is overwritten when the owner lets
// go of it, when it is replaced and when it is moved from, so that no copy lingers in freed memory. The compiler
// may not drop the writes as dead stores.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

void WipeMemory(void* data, std::size_t size);

// Wipes a plain string that held a secret, in all of its storage.
template <typename Char, typename Traits, typename Allocator>
void WipeString(std::basic_string<Char, Traits, Allocator>& text) {
  WipeMemory(text.data(), (text.capacity() + 1) * sizeof(Char));
  text.clear();
}

// The allocator is a parameter so that a test can look at every block before it is freed.
template <typename Char, typename Allocator = std::allocator<Char>>
class BasicSecret {
 public:
  using String = std::basic_string<Char, std::char_traits<Char>, Allocator>;

  BasicSecret() = default;
  explicit BasicSecret(std::basic_string_view<Char> text) : text_(text) {}
  // Takes the text over; what a short text leaves in the source's own storage is wiped.
  explicit BasicSecret(String&& text) : text_(std::move(text)) { WipeString(text); }
  BasicSecret(const BasicSecret& other) : text_(other.text_) {}
  // A move hands the storage over instead of copying the text; the source is left empty and wiped.
  BasicSecret(BasicSecret&& other) noexcept { TakeOver(other); }
  BasicSecret& operator=(const BasicSecret& other) {
    if (this != &other) Assign(other.text_);
    return *this;
  }
  BasicSecret& operator=(BasicSecret&& other) noexcept {
    if (this != &other) TakeOver(other);
    return *this;
  }
  ~BasicSecret() { Wipe(); }

  // Replaces the text; the old one is wiped first, and the storage is reserved once so that it never moves.
  void Assign(std::basic_string_view<Char> text) {
    Wipe();
    text_.reserve(text.size());
    text_.assign(text);
  }
  // Room for `size` characters, so that appending up to there never leaves a copy behind in freed memory.
  // Growing copies the text into new storage and wipes the old before it is freed.
  void Reserve(std::size_t size) {
    if (size <= text_.capacity()) return;
    String grown;
    grown.reserve(size);
    grown.assign(text_);
    Wipe();
    text_.swap(grown);
  }
  void Append(Char c) {
    if (text_.size() == text_.capacity()) Reserve(text_.capacity() * 2 + 16);
    text_.push_back(c);
  }
  void Wipe() { WipeString(text_); }
  const String& str() const { return text_; }
  const Char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  std::size_t capacity() const { return text_.capacity(); }

 private:
  // Our old storage goes to `other` and is wiped there, with what a short text leaves in its inline buffer.
  void TakeOver(BasicSecret& other) noexcept {
    text_.swap(other.text_);
    other.Wipe();
  }

  String text_;
};

using SecretText = BasicSecret<wchar_t>;  // in memory
using SecretAnsi = BasicSecret<char>;     // in the ANSI code page, as the client receives it

}  // namespace platform
