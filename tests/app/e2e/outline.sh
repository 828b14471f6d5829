# Shared by the end-to-end scripts: writes an outline file.
# make_outline PATH TITLE ITEMS: ITEMS items in three levels, each with a short text.
make_outline() {
  local path="$1" title="$2" items="$3" i level
  {
    printf '<OrvelleDoc><Version>1.0</Version><Header><Title>%s</Title><Category>Unfiled</Category>' "$title"
    printf '<Font><Name>Calibri</Name><Size>11</Size></Font><CheckState>1</CheckState><HeadingLevel>10</HeadingLevel></Header><OutlineItems>'
    for ((i = 1; i <= items; i++)); do
      level=$(( (i - 1) % 3 ))
      printf '<Item><Id>%d</Id><Indent>%d</Indent><Checked>%d</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>%s item %d of the outline</Text><Note/><Drawing/></Item>' \
        "$i" "$level" $(( i % 5 == 0 )) "$title" "$i"
    done
    printf '</OutlineItems></OrvelleDoc>'
  } >"$path"
}

# ini_value FILE GROUP KEY: the value of KEY in [GROUP] of the settings file, as QSettings
# writes it (blanks in names as %20, subkeys joined to the name with a backslash).
ini_value() {
  INI_GROUP="[$2]" INI_KEY="$3" awk '
    /^\[/ { inside = ($0 == ENVIRON["INI_GROUP"]); next }
    inside && index($0, ENVIRON["INI_KEY"] "=") == 1 { print substr($0, length(ENVIRON["INI_KEY"]) + 2); exit }
  ' "$1"
}
