#!/usr/bin/env bash
# Release build shared by the run command and the benchmarks. With target names it builds only
# those (and what they link); without, everything of the release tree (benchmarks included).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-env.sh
# Configured once; afterwards Ninja re-runs CMake itself when a CMakeLists.txt or a folder's
# list of sources changes, so a start with nothing to build only checks.
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=ON
fi
if [ $# -gt 0 ]; then
  cmake --build build/release -j "$jobs" --target "$@"
else
  cmake --build build/release -j "$jobs"
fi
