#!/usr/bin/env bash
# Runs every test program of a built tree many times, to find tests that fail or hang only
# now and then: each run under a time-out, optionally with every core kept busy (stress-ng),
# then a summary of the tests that failed or hung, with their counts.
#
#   bash scripts/repeat-tests.sh [--build DIR] [--runs N] [--jobs J] [--timeout S] [--load]
#                                [--ctest] [REGEX] [-- ARGS...]
#
#   --build DIR   the built tree (default build/asan, as scripts/test.sh makes it)
#   --runs N      runs of each program (default 20)
#   --jobs J      programs run side by side (default 1: each alone)
#   --timeout S   seconds one run of a program may take before it counts as hung (default 600)
#   --load        keep every core busy with stress-ng while the runs go on
#   --ctest       run `ctest --repeat until-fail:N` over the tree instead of the programs
#   REGEX         only the programs (or, with --ctest, the tests) whose name matches
#   -- ARGS...    passed to every run of a program (e.g. --gtest_filter=PictureCommand.*)
#
# The logs of failed and hung runs stay in DIR/repeat-logs/<time>-<pid>/.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/asan runs=20 jobs=1 timeout=600 load=0 use_ctest=0 filter=.
program_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --) shift; program_args=("$@"); break ;;
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --load) load=1; shift ;;
    --ctest) use_ctest=1; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) filter=$1; shift ;;
  esac
done
[ -d "$build/tests" ] || { echo "no built tree in $build (run scripts/test.sh first)" >&2; exit 2; }

stress_pid=""
stop_load() { [ -n "$stress_pid" ] && kill "$stress_pid" 2>/dev/null || true; }
trap stop_load EXIT
if [ "$load" = 1 ]; then
  if ! command -v stress-ng >/dev/null; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y -q --no-install-recommends stress-ng >/dev/null
  fi
  stress-ng --cpu "$(nproc)" --quiet &
  stress_pid=$!
fi

if [ "$use_ctest" = 1 ]; then
  ctest --test-dir "$build" -j "$jobs" -R "$filter" --repeat "until-fail:$runs" --output-on-failure
  exit $?
fi

# One folder per invocation, so two repetitions over one tree keep their logs apart.
logs="$build/repeat-logs/$(date +%Y%m%d-%H%M%S)-$$"
mkdir -p "$logs"
mapfile -t programs < <(find "$build/tests" -type f -executable -name 'test_*' | grep -E "$filter" | sort)
[ ${#programs[@]} -gt 0 ] || { echo "no test program matches $filter" >&2; exit 2; }

# One run of one program; its log is kept only when it failed or hung.
run_once() {
  local program=$1 n=$2 log rc=0
  log="$logs/$(basename "$program").$n.log"
  # shellcheck disable=SC2086
  timeout -k 10 "$timeout" tests/run_test.sh "$program" $PROGRAM_ARGS >"$log" 2>&1 || rc=$?
  if [ "$rc" = 0 ]; then
    rm -f "$log"
  elif [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    mv "$log" "$log.hung"
  fi
}
export -f run_once
export PROGRAM_ARGS="${program_args[*]}"
export logs timeout

started=$(date +%s)
for program in "${programs[@]}"; do
  for n in $(seq 1 "$runs"); do echo "$program $n"; done
done | xargs -P "$jobs" -L 1 bash -c 'run_once "$0" "$1"'

echo "== ${#programs[@]} programs x $runs runs, $jobs side by side, load: $([ "$load" = 1 ] && echo "stress-ng on $(nproc) cores" || echo none), $(( $(date +%s) - started )) s"
for log in "$logs"/*; do
  [ -e "$log" ] || break
  if [[ "$log" == *.hung ]]; then
    # The test that was running when the run was killed: its RUN line has no result line.
    awk '/^\[ RUN      \]/ {t=$4} /^\[       OK \]|^\[  FAILED  \]|^\[  SKIPPED \]/ {t=""} END {print "hung  " (t == "" ? "(between tests)" : t)}' "$log"
  else
    grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+ \(' "$log" | awk '{print "failed " $4}' || echo "failed (crash) $(basename "$log")"
  fi
done | sort | uniq -c | sort -rn
if [ -z "$(ls -A "$logs")" ]; then
  echo "no failures and no hangs"
  exit 0
fi
echo "logs: $logs"
exit 1
