#pragma once
// The kind of an error text of the client, decided by its first five characters.
#include <string_view>

enum ClientErrorKind : int {
  kindOther = 0,
  kindToServer = 1,         // "サーバへの..." : retry
  kindPassword = 2,         // "パスワード..."
  kindThisServer = 3,       // "このサーバ..."
  kindServerFull = 4,       // "満員で接続..." : retry
  kindSpecifiedMember = 5,  // "指定の会員..."
};

ClientErrorKind ClassifyClientError(std::wstring_view text);
