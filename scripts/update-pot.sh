#!/usr/bin/env bash
# update-pot.sh [BUILD_DIR]: makes po/korumeli.pot, the template of every text the player
# reads: the code's tr("...") and N_("...") texts (xgettext) and the layouts' and parts
# catalogues' texts (scripts/layout-texts.py over Resources/ and the build's generated
# resources, default build/), then brings each po/<language>.po up to date with it (msgmerge).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cd "$root"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

git ls-files 'Classes/*.cpp' 'Classes/*.h' | sort >"$tmp/sources"
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=tr --keyword=N_ --add-comments=TRANSLATORS: \
  --add-location=file --sort-by-file --files-from="$tmp/sources" --output=- |
  sed 's/charset=CHARSET/charset=UTF-8/' >"$tmp/code.pot"
roots=(Resources)
[ -d "$build/Resources" ] && roots+=("$build/Resources") || echo "update-pot: no $build/Resources; build first for the skins' texts" >&2
python3 scripts/layout-texts.py "${roots[@]}" >"$tmp/layouts.pot"
{
  printf 'msgid ""\nmsgstr ""\n"Project-Id-Version: korumeli\\n"\n"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n\n'
  msgcat --use-first --add-location=file "$tmp/code.pot" "$tmp/layouts.pot" | sed '1,/^$/d'
} >po/korumeli.pot
for po in po/*.po; do
  [ -f "$po" ] || continue
  msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file "$po" po/korumeli.pot
done
echo "update-pot: $(grep -c '^msgid ' po/korumeli.pot) texts in po/korumeli.pot"
