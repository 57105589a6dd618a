#!/usr/bin/env bash
# Installs what is missing, builds the game and the sample data, and starts the game on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target nightloom sample_data
cd "$build/sample-data"
exec "$build/nightloom"
