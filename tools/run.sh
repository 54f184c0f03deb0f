#!/usr/bin/env bash
# Sets up, builds and starts the board.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup.sh"
exec "$here/build/bin/vornelle" "$@"
