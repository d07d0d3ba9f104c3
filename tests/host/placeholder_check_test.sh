#!/usr/bin/env bash
# scripts/check-placeholders on small fixtures: each placeholder fails the check wherever it stands in an exe (as
# UTF-16 at either byte alignment, or as bytes) or in a text file (UTF-8 or Shift_JIS); clean files and the
# guide and licence as they ship pass.
set -uo pipefail
root=$1
check="$root/scripts/check-placeholders"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
noise() { head -c 37 /dev/zero | tr '\0' '\377'; }
# name | how it is written | its text | whether the check passes
cases=(
  "mail.exe|utf16|author@example.jp|fail"
  "odd.exe|utf16-odd|https://www.example.jp/mirunoa/|fail"
  "name.exe|utf16|アイコン作成の 例 花子 さんに感謝します|fail"
  "ascii.exe|bytes|mailto:someone@EXAMPLE.com|fail"
  "clean.exe|utf16|ミルノアのﾊﾞｰｼﾞｮﾝ情報 Copyright (c) 2026|pass"
  "guide.txt|sjis|  作者：例 太郎|fail"
  "todo.txt|utf8|連絡先：TODO|fail"
  "clean.txt|sjis|（例：C:\\Tools\\mirunoa.exe /connect）|pass"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name how text expected <<<"$row"
  file="$scratch/$name"
  case $how in
    utf16) { noise; printf '\0'; printf '%s' "$text" | iconv -t UTF-16LE; noise; } >"$file" ;;
    utf16-odd) { noise; printf '%s' "$text" | iconv -t UTF-16LE; noise; } >"$file" ;;
    bytes) { noise; printf '%s\0' "$text"; noise; } >"$file" ;;
    sjis) printf '%s\r\n' "$text" | iconv -t CP932 >"$file" ;;
    utf8) printf '%s\n' "$text" >"$file" ;;
  esac
  if "$check" "$file" >/dev/null; then got=pass; else got=fail; fi
  [ "$got" = "$expected" ] || { echo "$name ($how, \"$text\"): the check should $expected, it did $got"; failed=1; }
done
"$check" "$root/docs/readme.txt" "$root/LICENSE" || failed=1
"$check" "$scratch/missing.exe" >/dev/null && { echo "a missing file passes"; failed=1; }
exit $failed
