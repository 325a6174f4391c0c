#!/usr/bin/env bash
# Release build shared by the run command and the benchmarks. With target names it builds only
# those (and what they link); without, everything of the release tree (benchmarks included).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-env.sh
# Configured once, and again only when the options below differ from the cached ones;
# otherwise Ninja re-runs CMake itself when a CMakeLists.txt or a folder's list of sources
# changes, so a start with nothing to build only checks.
options=(CMAKE_BUILD_TYPE:STRING=Release QV_BUILD_TESTS:BOOL=OFF QV_BUILD_BENCHMARKS:BOOL=ON)
configured=true
[ -f build/release/build.ninja ] || configured=false
for option in "${options[@]}"; do
  grep -qxF "$option" build/release/CMakeCache.txt 2>/dev/null || configured=false
done
if ! $configured; then
  cmake -S . -B build/release -G Ninja "${options[@]/#/-D}"
fi
if [ $# -gt 0 ]; then
  cmake --build build/release -j "$jobs" --target "$@"
else
  cmake --build build/release -j "$jobs"
fi
