#!/usr/bin/env bash
# scripts/check-docs --guide on the guide as it stands and on copies with one fault each: a line of 81 columns
# (a double-byte character counting two) fails where one of 80 passes, as do a missing or misplaced section, the
# wrong version, a placeholder, an address the product does not have, a tab, and a character Shift_JIS lacks.
set -uo pipefail
root=$1
cd "$root"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
full40=$(printf 'あ%.0s' $(seq 40))
# what | the sed program that makes the copy | whether the check passes
cases=(
  "the guide as it ships||pass"
  "a line of 80 columns|\$a $full40|pass"
  "a line of 81 columns|\$a $full40.|fail"
  "a missing section|/^■ よくある質問\$/d|fail"
  "two sections swapped|s/^■ 更新履歴\$/■ TMP/;s/^■ よくある質問\$/■ 更新履歴/;s/^■ TMP\$/■ よくある質問/|fail"
  "another version in the title|s/^  ミルノア  バージョン .*/  ミルノア  バージョン 9.9.9/|fail"
  "another version in the history|s/^  バージョン [0-9].*/  バージョン 9.9.9/|fail"
  "a placeholder|\$a   連絡先：author@example.jp|fail"
  "a promised mail address|\$a   作者のメールアドレスを開けます。|fail"
  "a promised home page|\$a   https://mirunoa.test/|fail"
  "a tab|s/^  このソフトウェアは/\tこのソフトウェアは/|fail"
  "a character Shift_JIS lacks|\$a   Ā|fail"
)
for row in "${cases[@]}"; do
  IFS='|' read -r what program expected <<<"$row"
  sed "$program" docs/readme.txt >"$scratch/readme.txt"
  if MIRUNOA_GUIDE="$scratch/readme.txt" scripts/check-docs --guide >"$scratch/out" 2>&1; then got=pass; else got=fail; fi
  [ "$got" = "$expected" ] || { echo "$what: the check should $expected, it did $got"; cat "$scratch/out"; failed=1; }
done
exit $failed
