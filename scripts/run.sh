#!/usr/bin/env bash
# Builds the program and starts it on its embedded default server (the demonstration account set).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPMAIN_TESTS=OFF -DPMAIN_BENCH=OFF >/dev/null
cmake --build build
if [ -x build/bin/pmain ]; then
  exec build/bin/pmain "$@"
fi
# until the desktop program is there: the SQL client on the demonstration account set
echo "pmain-sql on the demonstration account set 'demo': type statements, end each batch with a line GO (Ctrl-D quits)."
exec build/bin/pmain-sql -d demo -i - "$@"
