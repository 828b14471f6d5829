#!/usr/bin/env bash
# The catalogue entry that software centres read: valid to appstreamcli, even its pedantic
# hints, and in step with what it describes: the launcher entry it names, the file types
# the program registers, the project's version (each version needs its release notes),
# the screenshots it points at and the licence of the package's copyright file.
#
#   metainfo_test.sh METAINFO DIST_DIR DOCS_DIR VERSION HOMEPAGE COPYRIGHT
#
# Exits 77 (skipped) without appstreamcli (package appstream).
set -uo pipefail
metainfo=$1 dist=$2 docs=$3 version=$4 homepage=$5 copyright=$6
status=0
fail() { echo "FAIL: $*"; status=1; }

if ! command -v appstreamcli >/dev/null; then
  echo "SKIP: appstreamcli (package appstream) is not installed"
  exit 77
fi

# appstreamcli reads the id from the file name as well, so it checks a copy named as installed.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")
cp "$metainfo" "$tmp/$id.metainfo.xml"
out=$(appstreamcli validate --no-net --pedantic "$tmp/$id.metainfo.xml" 2>&1) || fail "appstreamcli validate failed"
grep -q '^[EWIP]: ' <<<"$out" && fail "appstreamcli has remarks: $out"

# Its id is the launcher entry's, and it launches that entry.
desktop=$dist/$id.desktop
[ -f "$desktop" ] || fail "no launcher entry $id.desktop for the id $id"
launchable=$(sed -n 's|^ *<launchable type="desktop-id">\(.*\)</launchable>$|\1|p' "$metainfo")
[ "$launchable" = "$id.desktop" ] || fail "launches '$launchable', not $id.desktop"

# The file types it provides are those the program registers and opens.
provided=$(sed -n 's|^ *<mediatype>\(.*\)</mediatype>$|\1|p' "$metainfo" | sort)
registered=$(sed -n 's|^ *<mime-type type="\([^"]*\)">$|\1|p' "$dist/orvelle-mime.xml" | sort)
opened=$(sed -n 's|^MimeType=||p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
[ -n "$registered" ] || fail "no file types found in orvelle-mime.xml"
[ "$provided" = "$registered" ] || fail "provides [$provided], the MIME file registers [$registered]"
[ "$provided" = "$opened" ] || fail "provides [$provided], the launcher entry opens [$opened]"

# The newest release is the version being built.
newest=$(sed -n 's|^ *<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "the newest release is '$newest', the project's version $version"

# Every screenshot is one of docs/, published under the homepage, at its real size.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
shots=0
while read -r width height url; do
  shots=$((shots + 1))
  name=${url#"$homepage/screenshots/"}
  [ "$name" != "$url" ] || { fail "screenshot $url is not under $homepage/screenshots/"; continue; }
  [ -f "$docs/$name" ] || { fail "screenshot $url: no docs/$name"; continue; }
  [ "$(png_size "$docs/$name")" = "$width $height" ] ||
    fail "screenshot $name is $(png_size "$docs/$name"), the entry says $width $height"
done < <(sed -n 's|^ *<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>$|\1 \2 \3|p' "$metainfo")
[ "$shots" -gt 0 ] || fail "no screenshots"
[ "$(grep -c '<image' "$metainfo")" = "$shots" ] || fail "a screenshot's image is not in the form this test reads"

# One licence, in the catalogue entry and in the package's copyright file.
license=$(sed -n 's|^ *<project_license>\(.*\)</project_license>$|\1|p' "$metainfo")
copyright_license=$(sed -n 's|^License: ||p' "$copyright" | head -n 1)
[ -n "$license" ] && [ "$license" = "$copyright_license" ] ||
  fail "the licence is '$license' here and '$copyright_license' in the copyright file"

exit $status
