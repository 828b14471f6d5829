#!/usr/bin/env bash
# The installed program as a desktop sees it: a launcher entry that validates and claims
# both file types, outlines and templates told apart by name and outlines also by their
# contents, icons at every size, and the user guide beside the program.
#
#   desktop_integration_test.sh BUILD_DIR DIST_DIR PROGRAM
#
# Everything is installed into, and every tool runs against, a temporary folder: HOME and
# the XDG folders point there, so neither the machine's nor the user's own settings and
# MIME database take part. (cmake --install also leaves its install_manifest.txt in the
# build folder, as every install does.)
set -uo pipefail
build=$1 dist=$2 program=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
status=0
fail() { echo "FAIL: $*"; status=1; }

# An empty, private desktop session. GNOME as the desktop makes xdg-mime ask GIO, which
# reads the shared MIME database; on a desktop it does not know, xdg-mime falls back to
# file(1), which never looks at that database.
mkdir -p "$tmp/home/.config" "$tmp/home/.local/share" "$tmp/home/.cache" "$tmp/xdg-config"
session() {
  local data_dirs=$1
  shift
  env -i PATH="$PATH" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_CONFIG_DIRS="$tmp/xdg-config" \
    XDG_DATA_HOME="$tmp/home/.local/share" XDG_CACHE_HOME="$tmp/home/.cache" XDG_DATA_DIRS="$data_dirs" \
    XDG_CURRENT_DESKTOP=GNOME "$@"
}

# --- the launcher entry, as written and as installed -----------------------------------
validate() {
  local out
  out=$(desktop-file-validate "$1" 2>&1) || { fail "desktop-file-validate failed on $1: $out"; return; }
  [ -z "$out" ] || fail "desktop-file-validate has remarks on $1: $out"
}
validate "$dist/com.varnholt.orvelle.desktop"

if ! out=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
  echo "$out"
  echo "FAIL: cmake --install"
  exit 1
fi
validate "$prefix/share/applications/com.varnholt.orvelle.desktop"

# --- what lands where ------------------------------------------------------------------
while IFS= read -r path; do
  [ -s "$prefix/$path" ] || fail "not installed: $path"
done <<'EOF'
share/applications/com.varnholt.orvelle.desktop
share/mime/packages/orvelle.xml
share/metainfo/com.varnholt.orvelle.metainfo.xml
share/man/man1/orvelle.1.gz
share/icons/hicolor/scalable/apps/orvelle.svg
share/icons/hicolor/scalable/mimetypes/application-x-orvelle-outline.svg
share/icons/hicolor/scalable/mimetypes/application-x-orvelle-template.svg
EOF

# The installed program runs (its usage exits 0 without opening a window).
if [ -x "$prefix/bin/orvelle" ]; then
  usage=$("$prefix/bin/orvelle" --help 2>&1) || fail "installed orvelle --help failed: $usage"
  grep -q "^usage: orvelle" <<<"$usage" || fail "installed orvelle --help printed: $usage"
else
  fail "not installed: bin/orvelle"
fi

# The guide is a real, paginated PDF, the same one that sits beside the program in the
# build tree for the help button. The help button looks beside the program's real file,
# which bin/orvelle links to.
guide="$(dirname "$(readlink -f "$prefix/bin/orvelle")")/Orvelle User Guide.pdf"
[ "$guide" = "$(readlink -f "$prefix")/lib/orvelle/Orvelle User Guide.pdf" ] || fail "the guide is looked for at $guide"
if [ -f "$guide" ]; then
  [ "$(head -c 5 "$guide")" = "%PDF-" ] || fail "the guide is not a PDF"
  size=$(stat -c %s "$guide")
  [ "$size" -gt 10000 ] || fail "the guide has only $size bytes"
  pages=$(grep -a -c "^/Type /Page$" "$guide")
  [ "$pages" -ge 2 ] || fail "the guide has $pages page(s)"
  cmp -s "$guide" "$(dirname "$program")/Orvelle User Guide.pdf" || fail "no current guide beside the built program"
else
  fail "not installed: lib/orvelle/Orvelle User Guide.pdf"
fi

# Every PNG has the size its folder names.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for n in 16 32 48 64 128 256; do
  for icon in apps/orvelle mimetypes/application-x-orvelle-outline mimetypes/application-x-orvelle-template; do
    png="$prefix/share/icons/hicolor/${n}x${n}/$icon.png"
    if [ -f "$png" ]; then
      [ "$(png_size "$png")" = "${n}x${n}" ] || fail "$png is $(png_size "$png")"
    else
      fail "not installed: ${n}x${n}/$icon.png"
    fi
  done
done

# --- file types --------------------------------------------------------------------------
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
# Desktops that match XML root elements read this compiled list.
grep -qx " OrvelleDoc application/x-orvelle-outline" "$prefix/share/mime/XMLnamespaces" ||
  fail "the root element OrvelleDoc is not compiled for the outline type"

if ! command -v gio >/dev/null; then
  fail "gio (package libglib2.0-bin) is needed to ask the MIME database what a file is"
fi
samples=$tmp/samples
mkdir -p "$samples"
written='<OrvelleDoc><Version>1.0</Version><Header><Title>Shopping</Title></Header></OrvelleDoc>'
declared='<?xml version="1.0" encoding="utf-8"?>
<OrvelleDoc><Version>1.0</Version></OrvelleDoc>'
printf '%s' "$written" >"$samples/list.orv"
printf '%s' "$written" >"$samples/list.ort"
printf '%s' "$declared" >"$samples/notes.txt"
printf '%s' "$written" >"$samples/notes"
printf '%s' '<?xml version="1.0"?><inventory/>' >"$samples/inventory"

# Databases: ours alone, then ours in front of the machine's own. Alone, nothing else
# claims *.txt, so the contents decide; with the machine's, a name another type claims
# wins over contents (GIO's rule), so contents decide only for a file without one.
ours=$prefix/share
with_system=$prefix/share:/usr/local/share:/usr/share
while read -r databases file expected; do
  dirs=${!databases}
  got=$(session "$dirs" xdg-mime query filetype "$samples/$file" 2>/dev/null)
  [ "$got" = "$expected" ] || fail "$file with $databases: $got, expected $expected"
done <<'EOF'
ours list.orv application/x-orvelle-outline
ours list.ort application/x-orvelle-template
ours notes.txt application/x-orvelle-outline
with_system list.orv application/x-orvelle-outline
with_system list.ort application/x-orvelle-template
with_system notes application/x-orvelle-outline
with_system inventory application/xml
EOF

# The launcher entry is the application for both types.
update-desktop-database "$prefix/share/applications" >/dev/null 2>&1 || fail "update-desktop-database"
for type in application/x-orvelle-outline application/x-orvelle-template; do
  got=$(session "$ours" xdg-mime query default "$type" 2>/dev/null)
  [ "$got" = "com.varnholt.orvelle.desktop" ] || fail "the application for $type: '$got'"
done

exit $status
