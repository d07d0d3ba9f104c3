/*
 * Classifies an error text by comparing its first five characters exactly with a small table; a
 * text that matches no entry is kindOther.
 */
#include "login/ClientErrorKind.h"

#include <array>
#include <string>

ClientErrorKind ClassifyClientError(std::wstring_view text) {
  std::wstring head(text.substr(0, 5));
  // Shorter texts are padded with blanks, so "満員" alone matches nothing.
  head.resize(5, L' ');
  static constexpr std::array<std::pair<std::wstring_view, ClientErrorKind>, 5> kBeginnings{{
      {L"サーバへの", kindToServer},
      {L"パスワード", kindPassword},
      {L"このサーバ", kindThisServer},
      {L"満員で接続", kindServerFull},
      {L"指定の会員", kindSpecifiedMember},
  }};
  for (const auto& [beginning, kind] : kBeginnings) {
    if (head == beginning) return kind;
  }
  return kindOther;
}
