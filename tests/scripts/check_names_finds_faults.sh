#!/usr/bin/env bash
# The naming check finds each form docs/conventions.md forbids, and passes the forms it allows,
# in a scratch tree of product folders.
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { python3 "$src/scripts/check-names.py" "$scratch"; }

for d in app compiler config device model picture_tool platform props sim; do mkdir -p "$scratch/$d"; done
mkdir -p "$scratch/model/shapes"

# Every allowed form: the design's names, our own, the standard library's.
cat >"$scratch/model/shapes/good_names.h" <<'CPP'
#pragma once
#define QV_ROW(x) x
namespace qv::shape_table {
inline constexpr int kRowCount = 3;
inline int g_openCount = 0;
enum class Edge { Left, kTop, DT_CENTER };
namespace CommEvent {
inline constexpr unsigned RxChar = 1;
}
struct Row {
    int widthPixels = 0;
    using value_type = int;
    static constexpr int kLimit = 2;
};
class CDrawDoc {
public:
    void OnFileSave();
    int countRows(int firstRow) const { const int L = firstRow; int rowCount = L; return rowCount; }
    std::function<void()> onChanged;
private:
    int m_VarMem = 0;
    int rows_ = 0;
};
using u8 = unsigned char;
} // namespace qv::shape_table
CPP
# A test keeps the forms too, with the test libraries' own: their macros, BM_ functions, the
# benchmark loop's '_'; it may sit outside namespace qv and share a product file's name.
mkdir -p "$scratch/tests/model" "$scratch/bench"
cat >"$scratch/tests/model/good_names.h" <<'CPP'
TEST_F(ShapeTable, CountsRows) { for (auto _ : rows) {} }
INSTANTIATE_TEST_SUITE_P(Rows, ShapeTable, ::testing::Values(Row{1}));
CPP
cat >"$scratch/bench/bench_rows.cpp" <<'CPP'
static void BM_CountRows(benchmark::State& state) { for (auto _ : state) {} }
BENCHMARK(BM_CountRows);
CPP
check >"$scratch/out" || fail "allowed forms refused: $(cat "$scratch/out")"

# Each broken form is named with its file and line.
cat >"$scratch/sim/bad_names.cpp" <<'CPP'
#define BAD_MACRO 1
namespace qv::BadRoom {
struct row_entry { int width_ = 0; };
enum class Fault { none, Missing };
int read_rows(int first_row) { int row_count = first_row; return row_count; }
class Holder {
    int Count = 0;
};
int lowerGlobal = 0;
} // namespace qv::BadRoom
CPP
mkdir -p "$scratch/props/PageSheets"
echo 'namespace qv {}' >"$scratch/props/PageSheets/Sheet.h"
echo 'namespace qv {}' >"$scratch/app/good_names.h"
echo 'int outside = 0;' >"$scratch/config/no_namespace.cpp"
echo 'enum class Journal { none };' >"$scratch/tests/model/bad_test_names.cpp"
if check >"$scratch/out"; then fail "broken forms passed"; fi
for expected in \
  "bad_names.cpp:1: macro 'BAD_MACRO'" \
  "bad_names.cpp:2: namespace 'BadRoom'" \
  "bad_names.cpp:3: struct 'row_entry'" \
  "bad_names.cpp:3: member 'width_' of a struct" \
  "bad_names.cpp:4: enumerator 'none'" \
  "bad_names.cpp:5: function 'read_rows'" \
  "bad_names.cpp:5: parameter 'first_row'" \
  "bad_names.cpp:5: local 'row_count'" \
  "bad_names.cpp:7: member 'Count'" \
  "bad_names.cpp:9: variable 'lowerGlobal'" \
  "props/PageSheets: folder name" \
  "Sheet.h: file name" \
  "good_names.h: file name already used by" \
  "config/no_namespace.cpp: declares nothing inside namespace qv" \
  "bad_test_names.cpp:1: enumerator 'none'"; do
  grep -qF -- "$expected" "$scratch/out" || fail "not reported: $expected (got: $(cat "$scratch/out"))"
done
