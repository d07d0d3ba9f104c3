// The owners of secret text: their storage grows without leaving copies, moves hand it over, and a wipe clears
// all of it, not only the length.
#include <gtest/gtest.h>

#include <string>

#include "platform/Secret.h"

namespace {

template <typename Char>
bool AllZero(const Char* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (data[i] != Char{}) return false;
  }
  return true;
}

TEST(SecretText, ReserveMakesRoomSoThatTheAppendsAfterItNeverMoveTheText) {
  // From empty, from a short text in the string's own buffer, and from a text already on the heap.
  for (const std::wstring& before : {std::wstring(), std::wstring(L"ab"), std::wstring(40, L'p')}) {
    SCOPED_TRACE(before.size());
    platform::SecretText secret(before);
    const std::size_t wanted = before.size() + 100;
    secret.Reserve(wanted);
    EXPECT_GE(secret.capacity(), wanted);
    EXPECT_EQ(secret.str(), before) << "the text moved into the new storage";
    const wchar_t* const storage = secret.c_str();
    for (std::size_t i = before.size(); i < wanted; ++i) {
      secret.Append(L'x');
      ASSERT_EQ(secret.c_str(), storage) << "moved at character " << i;
    }
    EXPECT_EQ(secret.size(), wanted);
  }
}

TEST(SecretText, ReserveBelowTheCapacityKeepsTheStorage) {
  platform::SecretText secret(std::wstring(40, L'p'));
  secret.Reserve(200);
  const wchar_t* const storage = secret.c_str();
  secret.Reserve(10);
  secret.Reserve(200);
  EXPECT_EQ(secret.c_str(), storage);
}

// Appending past the room grows the storage again, keeping the text whole.
TEST(SecretText, AppendGrowsPastTheReservedRoom) {
  platform::SecretText secret;
  std::wstring expected;
  for (int i = 0; i < 300; ++i) {
    const auto c = static_cast<wchar_t>(L'a' + i % 26);
    secret.Append(c);
    expected += c;
  }
  EXPECT_EQ(secret.str(), expected);
}

TEST(SecretText, MovesHandTheStorageOverAndLeaveTheSourceEmpty) {
  platform::SecretText source(std::wstring(40, L'p'));
  const wchar_t* const storage = source.c_str();
  platform::SecretText constructed(std::move(source));
  EXPECT_EQ(constructed.c_str(), storage) << "no copy was made";
  EXPECT_TRUE(source.empty());

  platform::SecretText assigned(std::wstring(L"old"));
  assigned = std::move(constructed);
  EXPECT_EQ(assigned.c_str(), storage);
  EXPECT_EQ(assigned.str(), std::wstring(40, L'p'));
  EXPECT_TRUE(constructed.empty());
}

// A plain clear() would only set the length to 0 and leave every character in place.
TEST(SecretText, WipeClearsTheWholeStorage) {
  for (const std::size_t length : {std::size_t{2}, std::size_t{40}}) {
    SCOPED_TRACE(length);
    platform::SecretText secret(std::wstring(length, L'p'));
    const std::size_t capacity = secret.capacity();
    secret.Wipe();
    EXPECT_TRUE(secret.empty());
    EXPECT_TRUE(AllZero(secret.c_str(), capacity + 1));
  }
}

TEST(SecretText, ACopyAssignedTakesTheOthersTextAndAnAssignmentToItselfKeepsIt) {
  platform::SecretText secret(std::wstring(L"old"));
  const platform::SecretText other(std::wstring(L"new"));
  secret = other;
  EXPECT_EQ(secret.str(), L"new");
  EXPECT_EQ(other.str(), L"new");
  const platform::SecretText& same = secret;
  secret = same;
  EXPECT_EQ(secret.str(), L"new");
}

TEST(SecretText, AssignAShorterTextLeavesNothingOfTheOldOne) {
  platform::SecretAnsi secret(std::string(40, 'p'));
  secret.Assign("id");
  EXPECT_EQ(secret.str(), "id");
  EXPECT_TRUE(AllZero(secret.c_str() + 2, secret.capacity() - 1));
}

TEST(SecretText, AMovedFromSourceIsWipedInItsOwnBuffer) {
  platform::SecretAnsi source(std::string("pw"));
  const char* const inlineBuffer = source.c_str();
  const std::size_t capacity = source.capacity();
  const platform::SecretAnsi target(std::move(source));
  EXPECT_EQ(target.str(), "pw");
  ASSERT_EQ(source.c_str(), inlineBuffer) << "a short text lives in the string's own buffer";
  EXPECT_TRUE(AllZero(inlineBuffer, capacity + 1));
}

// Counts the blocks freed with any of their bytes not wiped.
template <typename T>
struct WatchingAllocator {
  using value_type = T;
  static inline int freed = 0;
  static inline int freedUnwiped = 0;

  WatchingAllocator() = default;
  template <typename U>
  WatchingAllocator(const WatchingAllocator<U>&) {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) {
    ++freed;
    if (!AllZero(reinterpret_cast<const unsigned char*>(p), n * sizeof(T))) ++freedUnwiped;
    std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const WatchingAllocator<U>&) const {
    return true;
  }
};

// Growing in Reserve and in Append, replacing, moving and letting go: every block the secret frees was wiped.
TEST(SecretText, FreesNoStorageThatStillHoldsTheText) {
  using Watched = platform::BasicSecret<wchar_t, WatchingAllocator<wchar_t>>;
  using Allocator = WatchingAllocator<wchar_t>;
  Allocator::freed = Allocator::freedUnwiped = 0;
  {
    Watched secret;
    for (int i = 0; i < 200; ++i) secret.Append(L'p');
    secret.Reserve(1000);
    secret.Assign(std::wstring(2000, L'q'));
    Watched other(std::wstring_view(L"a text long enough for the heap"));
    other = std::move(secret);
    Watched moved(std::move(other));
    EXPECT_EQ(moved.size(), 2000u);
  }
  EXPECT_GT(Allocator::freed, 3);
  EXPECT_EQ(Allocator::freedUnwiped, 0);
}

TEST(WipeString, ClearsThePlainStringsWholeStorage) {
  std::wstring text(40, L'p');
  const std::size_t capacity = text.capacity();
  platform::WipeString(text);
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(AllZero(text.c_str(), capacity + 1));
}

}  // namespace
