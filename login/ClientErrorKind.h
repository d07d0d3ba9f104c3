#pragma once
// The client's error kinds as one table: how an error text begins, what the run does on it, and the message the
// user is shown. The classifier, the engine, the fuzz target and the tests all read the table; a new kind is one
// enumerator and its row.
#include <array>
#include <string_view>

enum ClientErrorKind : int {
  kindOther = 0,
  kindToServer = 1,
  kindPassword = 2,
  kindThisServer = 3,
  kindServerFull = 4,
  kindSpecifiedMember = 5,
};

// Retry: the attempt is given up and connect pressed again. End: the run ends with the row's message.
enum class ErrorAction { Retry, End };

struct ClientErrorRow {
  ClientErrorKind kind;
  std::wstring_view beginning;  // the text's first five characters; empty for any other text
  ErrorAction action;
  std::wstring_view message;  // shown before an empty line and the client's text; empty for a retry
};

inline constexpr std::wstring_view kUnhandledError = L"処理できないエラーです。\r\nエラーメッセージをご確認ください。";

// In the order of the kinds' values, which the beginnings are compared in.
inline constexpr std::array kClientErrors = std::to_array<ClientErrorRow>({
    {kindOther, L"", ErrorAction::End, kUnhandledError},
    {kindToServer, L"サーバへの", ErrorAction::Retry, L""},
    {kindPassword, L"パスワード", ErrorAction::End, kUnhandledError},
    {kindThisServer, L"このサーバ", ErrorAction::End, kUnhandledError},
    {kindServerFull, L"満員で接続", ErrorAction::Retry, L""},
    {kindSpecifiedMember, L"指定の会員", ErrorAction::End, kUnhandledError},
});

// The row of a kind; the first row's for a value that has none.
const ClientErrorRow& ClientErrorOf(ClientErrorKind kind);

// The kind decided by the first five characters of the text, a shorter text filled with blanks.
ClientErrorKind ClassifyClientError(std::wstring_view text);
