#!/usr/bin/env bash
# The start command builds only the programs it starts, never the tests, benchmarks or fuzz
# targets (a newcomer waits for every step before the window opens); the benchmark command
# still builds everything. Each script runs in a scratch copy whose release build is a stub
# that records what it was asked to build.
set -euo pipefail
src=$1 tree=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$scratch/scripts" "$scratch/base" "$scratch/build/release/app" "$scratch/build/release/bench"
cp "$src/scripts/run.sh" "$src/scripts/bench.sh" "$scratch/scripts/"
cat >"$scratch/scripts/build-release.sh" <<'STUB'
printf '%s\n' "$@" >"$(dirname "$0")/../asked"
STUB
printf '#!/bin/sh\nexit 0\n' >"$scratch/build/release/app/quorvane"
chmod +x "$scratch/build/release/app/quorvane"

# What the start command asks for, and what ninja would run for it in this tree.
bash "$scratch/scripts/run.sh" || fail "run.sh failed with the stub build"
mapfile -t targets <"$scratch/asked"
[ ${#targets[@]} -gt 0 ] && [ -n "${targets[0]}" ] || fail "run.sh builds every target of the release tree"
steps=$(ninja -C "$tree" -t commands "${targets[@]}") || fail "unknown targets: ${targets[*]}"
for program in app/quorvane picture_tool/tessolin; do
  grep -qE -- "-o $program( |\$)" <<<"$steps" || fail "run.sh does not build $program (asked: ${targets[*]})"
done
if extra=$(grep -oE -- "-o (tests|bench|fuzz|gen)/[^ ]*" <<<"$steps"); then
  fail "run.sh builds what it never starts: $(head -3 <<<"$extra")"
fi

# The benchmarks' command builds the whole release tree, benchmarks included.
rm -f "$scratch/asked"
bash "$scratch/scripts/bench.sh" || fail "bench.sh failed with the stub build"
[ -f "$scratch/asked" ] || fail "bench.sh does not build"
[ -z "$(tr -d '\n' <"$scratch/asked")" ] || fail "bench.sh builds only: $(tr '\n' ' ' <"$scratch/asked")"
echo "start builds ${#targets[@]} targets in $(grep -c . <<<"$steps") steps"
