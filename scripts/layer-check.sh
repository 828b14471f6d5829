#!/usr/bin/env bash
# Checks that each folder of src/ includes only from its own layer and the layers below:
# the layer order is the one of ORVELLE_FOLDERS in CMakeLists.txt. A file belongs to the
# longest folder of that list its path starts with. Prints every include that reaches up,
# and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
read -r -a folders <<<"$(sed -n '/^set(ORVELLE_FOLDERS/,/)/p' CMakeLists.txt | tr -d '()' | sed 's/set ORVELLE_FOLDERS//' | tr '\n' ' ')"
layer_list="${folders[*]}"
grep -rn --include='*.cpp' --include='*.h' '^#include "' src |
  LAYERS="$layer_list" awk -F: '
    BEGIN { n = split(ENVIRON["LAYERS"], layer, " "); for (i = 1; i <= n; i++) rank[layer[i]] = i }
    function folder_of(path,   best, i) {
      best = ""
      for (i = 1; i <= n; i++)
        if (index(path, layer[i] "/") == 1 && length(layer[i]) > length(best)) best = layer[i]
      return best
    }
    {
      file = $1; sub(/^src\//, "", file)
      line = $0; sub(/^[^"]*"/, "", line); sub(/".*$/, "", line)
      own = folder_of(file); used = folder_of(line)
      if (own == "" || used == "") next
      if (rank[used] > rank[own]) { printf "%s:%s includes %s (%s is above %s)\n", $1, $2, line, used, own; bad = 1 }
    }
    END { exit bad }'
echo "no folder includes from a folder above it"
