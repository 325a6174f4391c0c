#!/usr/bin/env bash
# A start with nothing to build only checks: the set-up asks the package database once for
# every package, and the release tree is configured once (afterwards Ninja re-runs CMake itself
# when a list of sources changes). The scripts run in a scratch copy against stub commands that
# record how they were called.
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$scratch/scripts" "$scratch/bin"
cp "$src/scripts/setup-deps.sh" "$src/scripts/build-env.sh" "$src/scripts/build-release.sh" "$scratch/scripts/"
log="$scratch/calls"
# Every package is installed; the decimal-comma locale is there.
cat >"$scratch/bin/dpkg-query" <<STUB
#!/usr/bin/env bash
echo dpkg-query >>"$log"
for a in "\$@"; do case \$a in -*) ;; *) echo "\$a installed" ;; esac; done
STUB
cat >"$scratch/bin/locale" <<'STUB'
#!/bin/sh
echo de_DE.utf8
STUB
# The stub configure writes the cache as CMake does: one NAME:TYPE=value line per -D option.
cat >"$scratch/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$log"
case " \$* " in *" -B build/release "*)
  mkdir -p build/release && touch build/release/build.ninja
  for a in "\$@"; do case \$a in -D*) echo "\${a#-D}" ;; esac; done >build/release/CMakeCache.txt ;;
esac
STUB
for tool in apt-get sudo localedef; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$log" >"$scratch/bin/$tool"
done
chmod +x "$scratch"/bin/*

start() { (cd "$scratch" && PATH="$scratch/bin:$PATH" bash scripts/build-release.sh quorvane tessolin) >/dev/null; }

start || fail "the first start failed"
[ "$(grep -c '^cmake -S' "$log")" -eq 1 ] || fail "the first start does not configure once: $(cat "$log")"
: >"$log"
start || fail "a later start failed"
grep -q '^cmake -S' "$log" && fail "a start with a configured tree configures again"
grep -q '^cmake --build build/release' "$log" || fail "a later start does not build"
[ "$(grep -c '^dpkg-query' "$log")" -eq 1 ] || fail "the set-up asks the package database $(grep -c '^dpkg-query' "$log") times"
grep -qE '^(apt-get|sudo|localedef)' "$log" && fail "nothing is missing, yet the set-up installs: $(cat "$log")"
noop_calls=$(tr '\n' ';' <"$log")
# A tree configured with other options (a hand-made configure, an older script) is configured
# again, or the start would build what the options no longer ask for.
sed -i 's/^QV_BUILD_TESTS:BOOL=OFF$/QV_BUILD_TESTS:BOOL=ON/' "$scratch/build/release/CMakeCache.txt"
: >"$log"
start || fail "a start over a tree configured otherwise failed"
[ "$(grep -c '^cmake -S' "$log")" -eq 1 ] || fail "a tree configured with other options is not configured again"
echo "a start with nothing to build: $noop_calls"
