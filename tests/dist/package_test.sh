#!/usr/bin/env bash
# The Debian package as a machine would install it: made by cpack from the built tree,
# unpacked into a scratch root, and checked there: the program runs, every file the
# desktop needs is in place with Debian's owners and modes, the program is stripped, the
# documentation Debian asks for is there, and the dependencies cover each library the
# program links, the Qt plugins that draw its icons and the fonts its default faces
# resolve to.
#
#   package_test.sh BUILD_DIR VERSION SOURCE_DIR CPACK
set -uo pipefail
build=$1 version=$2 source=$3 cpack=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

arch=$(dpkg --print-architecture)
if ! out=$("$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" 2>&1); then
  echo "$out"
  echo "FAIL: cpack"
  exit 1
fi
deb=$tmp/out/orvelle_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  echo "$out"
  echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$tmp/out")"
  exit 1
fi

# --- the control fields ----------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvelle ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# The package names of a relation field, without versions or alternatives' bars.
names() { field "$1" | tr ',|' '\n\n' | sed 's/(.*)//; s/:.*//; s/ //g' | sed '/^$/d' | sort -u; }
depends=$(names Depends)
recommends=$(names Recommends)

# --- the files, their owners and modes -------------------------------------------------
# Everything lies under /usr in the folders a desktop program uses, belongs to root, and
# only the program is executable.
entry='^([^ ]+) ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ \./(.*)$'
while IFS= read -r line; do
  [[ "$line" =~ $entry ]] || { fail "unreadable entry: $line"; continue; }
  mode=${BASH_REMATCH[1]} owner=${BASH_REMATCH[2]} path=${BASH_REMATCH[3]}
  [ "$owner" = root/root ] || fail "$path belongs to $owner"
  case "$mode" in
    d*) [ "$mode" = drwxr-xr-x ] || fail "folder $path has mode $mode" ;;
    l*) [ "$path" = "usr/bin/orvelle -> ../lib/orvelle/orvelle" ] || fail "unexpected link $path" ;;
    -*)
      if [ "$path" = usr/lib/orvelle/orvelle ]; then
        [ "$mode" = -rwxr-xr-x ] || fail "the program has mode $mode"
      else
        [ "$mode" = -rw-r--r-- ] || fail "$path has mode $mode"
      fi
      case "$path" in
        usr/lib/orvelle/* | usr/share/applications/* | usr/share/doc/orvelle/* | usr/share/icons/hicolor/* | \
          usr/share/man/man1/* | usr/share/metainfo/* | usr/share/mime/packages/* | usr/share/lintian/overrides/*) ;;
        *) fail "unexpected file $path" ;;
      esac ;;
    *) fail "unexpected entry $line" ;;
  esac
done < <(dpkg-deb -c "$deb")

root=$tmp/root
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x"; exit 1; }
while IFS= read -r path; do
  [ -s "$root/$path" ] || fail "not in the package: $path"
done <<'EOF'
usr/bin/orvelle
usr/lib/orvelle/orvelle
usr/lib/orvelle/Orvelle User Guide.pdf
usr/share/applications/com.varnholt.orvelle.desktop
usr/share/metainfo/com.varnholt.orvelle.metainfo.xml
usr/share/mime/packages/orvelle.xml
usr/share/icons/hicolor/scalable/apps/orvelle.svg
usr/share/icons/hicolor/48x48/apps/orvelle.png
usr/share/icons/hicolor/scalable/mimetypes/application-x-orvelle-outline.svg
usr/share/icons/hicolor/scalable/mimetypes/application-x-orvelle-template.svg
usr/share/man/man1/orvelle.1.gz
usr/share/doc/orvelle/copyright
usr/share/doc/orvelle/changelog.gz
usr/share/doc/orvelle/user-guide.md
EOF

# --- the program -------------------------------------------------------------------------
program=$root/usr/lib/orvelle/orvelle
usage=$("$root/usr/bin/orvelle" --help 2>&1) || fail "orvelle --help from the package failed: $usage"
[ "$(head -n 1 <<<"$usage")" = "Orvelle $version" ] || fail "orvelle --help names another version: $usage"
grep -q "^usage: orvelle" <<<"$usage" || fail "orvelle --help printed: $usage"
sections=$(readelf -S -W "$program" 2>&1)
grep -qE '\.debug_|\.symtab|\.comment' <<<"$sections" && fail "the program is not stripped"
# The help button opens the guide beside the program's real file.
guide="$(dirname "$(readlink -f "$root/usr/bin/orvelle")")/Orvelle User Guide.pdf"
cmp -s "$guide" "$build/dist/Orvelle User Guide.pdf" || fail "no current guide beside the program"
cmp -s "$root/usr/share/doc/orvelle/user-guide.md" "$source/docs/user-guide.md" || fail "user-guide.md differs"
cmp -s "$root/usr/share/mime/packages/orvelle.xml" "$source/dist/orvelle-mime.xml" || fail "the MIME file differs"

# The manual page documents every option the usage names.
man=$(gzip -dc "$root/usr/share/man/man1/orvelle.1.gz") || fail "the manual page does not decompress"
for option in $(grep -o -- '--[a-z-]*' <<<"$usage" | sort -u); do
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" <<<"$man" || fail "the manual page leaves out $option"
done

# --- Debian's documentation ------------------------------------------------------------
head -n 1 "$root/usr/share/doc/orvelle/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
top=$(gzip -dc "$root/usr/share/doc/orvelle/changelog.gz" | head -n 1)
[[ "$top" == "orvelle ($version) "* ]] || fail "the changelog's newest entry is: $top"

# --- desktop files -----------------------------------------------------------------------
out=$(desktop-file-validate "$root/usr/share/applications/com.varnholt.orvelle.desktop" 2>&1)
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate-tree --no-net --pedantic "$root" 2>&1) || fail "appstreamcli validate-tree: $out"
grep -q '^[EWIP]: ' <<<"$out" && fail "appstreamcli validate-tree has remarks: $out"

# --- dependencies --------------------------------------------------------------------------
# Each line: the relation that must name the package holding a file, what the file is,
# and its path on this machine.
needs=()
# Every library the program names (not those they pull in themselves).
libs=$(ldd "$program")
while read -r needed; do
  # "name => path (address)", or "path (address)" for the dynamic loader.
  path=$(awk -v n="$needed" '$2 == "=>" && $1 == n { print $3 } $2 != "=>" && $1 ~ ("/" n "$") { print $1 }' <<<"$libs")
  [ -n "$path" ] || { fail "ldd finds no $needed"; continue; }
  needs+=("Depends $needed $path")
done < <(readelf -d -W "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
# What Qt loads when it runs, from the folder of Qt's own libraries: the SVG plugins draw
# every icon and the wizard's pictures; TIFF pictures need the extra image plugins.
qt_plugins=$(dirname "$(readlink -f "$(awk '$1 == "libQt6Gui.so.6" { print $3 }' <<<"$libs")")")/qt6/plugins
needs+=("Depends svg-icon-plugin $qt_plugins/iconengines/libqsvgicon.so"
        "Depends svg-image-plugin $qt_plugins/imageformats/libqsvg.so"
        "Recommends tiff-image-plugin $qt_plugins/imageformats/libqtiff.so")
# The outline's default face and the wizard's resolve to fonts that match them in size.
for face in Calibri Arial; do
  needs+=("Depends $face-font $(fc-match -f '%{file}' "$face")")
done

# The package holding each file (under its own name or the one its links lead to), asked
# of dpkg at once: "package[:arch][, package...]: path".
declare -A holder
paths=()
for need in "${needs[@]}"; do
  path=${need#* * }
  paths+=("$path" "$(readlink -f "$path")")
done
while IFS= read -r line; do
  pkgs=${line%%: /*}
  holder[${line#"$pkgs: "}]=${pkgs%%[:,]*}
done < <(dpkg -S "${paths[@]}" 2>/dev/null)

for need in "${needs[@]}"; do
  read -r relation what path <<<"$need"
  pkg=${holder[$path]:-${holder[$(readlink -f "$path")]:-}}
  [ -n "$pkg" ] || { fail "no package holds $path ($what)"; continue; }
  case $relation in
    Depends) grep -qx "$pkg" <<<"$depends" || fail "$what ($path, $pkg) is not in Depends: $(field Depends)" ;;
    *) grep -qx "$pkg" <<<"$depends"$'\n'"$recommends" || fail "$what ($path, $pkg) is in neither Depends nor Recommends" ;;
  esac
done

exit $status
