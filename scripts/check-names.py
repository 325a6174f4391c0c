#!/usr/bin/env python3
"""Checks the naming forms of docs/conventions.md over the product folders and the tests.

Reads every declaration with universal-ctags (one pass, well under a second) and checks the
form of each name by its kind: types PascalCase, functions PascalCase or camelCase and never
with an underscore, constants k + PascalCase, data members camelCase (a trailing '_' only in
classes) or the design's m_ form, namespaces, files and folders snake_case, everything inside
namespace qv, macros QV_. Prints one line per name that breaks its form and exits 1.

Usage: check-names.py [repository root]
"""
import os
import re
import shutil
import subprocess
import sys

PRODUCT_FOLDERS = ["app", "compiler", "config", "device", "model", "picture_tool", "platform",
                   "props", "sim"]
# The tests, benchmarks, fuzz targets and generators keep the same name forms; file names may
# repeat between them and their code may sit outside namespace qv.
TEST_FOLDERS = ["tests", "bench", "fuzz", "gen"]
# Inputs, not code.
DATA_FOLDERS = {"fuzz/corpus", "fuzz/regressions"}

PASCAL = r"[A-Z][A-Za-z0-9]*"
CAMEL = r"[a-z][A-Za-z0-9]*"
SNAKE = r"[a-z][a-z0-9]*(?:_[a-z0-9]+)*"
UPPER = r"[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)*"
CONSTANT = r"k[A-Z][A-Za-z0-9]*"
DESIGN_MEMBER = r"[ms]_[A-Za-z][A-Za-z0-9]*"  # the design's members: m_VarMem, s_nCurShape
GLOBAL = r"g_[A-Za-z][A-Za-z0-9]*"

# Member type names a container or iterator must spell as the standard library does.
STANDARD_NAMES = {"value_type", "size_type", "difference_type", "pointer", "reference",
                  "iterator", "const_iterator", "iterator_category", "element_type",
                  "page_type", "allocator_type", "key_type", "mapped_type"}
# Short fixed-width integer aliases (u8, i64, u128).
INTEGER_ALIAS = r"[iu](?:8|16|32|64|128)"

# Names the design gives in a form of its own, kept exactly.
DESIGN_NAMES = {"CommEvent"}

FORMS = {
    # kind: (allowed pattern, what the form is called in the message)
    "class": (f"{PASCAL}|{INTEGER_ALIAS}", "PascalCase"),
    "struct": (f"{PASCAL}", "PascalCase"),
    "union": (f"{PASCAL}", "PascalCase"),
    "enum": (f"{PASCAL}", "PascalCase"),
    "typedef": (f"{PASCAL}|{INTEGER_ALIAS}", "PascalCase"),
    "enumerator": (f"{PASCAL}|{CONSTANT}|{UPPER}", "PascalCase, k + PascalCase or UPPER_CASE"),
    "function": (f"{PASCAL}|{CAMEL}", "PascalCase or camelCase, without '_'"),
    "prototype": (f"{PASCAL}|{CAMEL}", "PascalCase or camelCase, without '_'"),
    "namespace": (SNAKE, "snake_case"),
    "member": (f"{CAMEL}_?|{DESIGN_MEMBER}|{CONSTANT}",
               "camelCase, camelCase_, k + PascalCase or the design's m_ form"),
    "variable": (f"{CONSTANT}|{GLOBAL}|{PASCAL}|{UPPER}",
                 "k + PascalCase, g_ + name, or a code's PascalCase / UPPER_CASE name"),
    # A capital letter alone is a formula's edge or count (L, T, R, B, W, H, N).
    "local": (f"{CAMEL}|[A-Z]", "camelCase"),
    "parameter": (CAMEL, "camelCase"),
    "macro": (f"QV_{UPPER}", "QV_ + UPPER_CASE"),
}

OWN_FILE = re.compile(r"[a-z0-9_]+\.(?:h|cpp|inc|py|sh|supp)")
NAMESPACE_QV = re.compile(r"^namespace qv(?:::\w+)*\s*\{", re.M)
# Each program's entry point; every other product file has a name of its own.
SHARED_FILE_NAMES = {"main.cpp", "CMakeLists.txt"}


def read_tags(root):
    ctags = shutil.which("ctags-universal") or shutil.which("ctags")
    version = subprocess.run([ctags, "--version"], capture_output=True, text=True).stdout if ctags else ""
    if "Universal Ctags" not in version:
        sys.exit("check-names: universal-ctags not found (scripts/setup-deps.sh installs it)")
    cmd = [ctags, "--options=NONE", "-R", "--languages=C++", "--langmap=C++:+.h",
           "--kinds-C++=+plz", "--fields=+KnsZ", "--extras=-q", "-f", "-"]
    cmd += PRODUCT_FOLDERS + [f for f in TEST_FOLDERS if os.path.isdir(os.path.join(root, f))]
    cmd += [f"--exclude={d}" for d in DATA_FOLDERS]
    out = subprocess.run(cmd, cwd=root, check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split("\t")
        if len(parts) < 4 or line.startswith("!"):
            continue
        fields = {"kind": None}
        for x in parts[3:]:
            key, sep, value = x.partition(":")
            if sep:
                fields[key] = value
            else:
                fields["kind"] = x
        # The search pattern: /^text$/;"
        pattern = parts[2][2:].rsplit('$/;"', 1)[0].rsplit('/;"', 1)[0]
        yield parts[0], parts[1], fields, pattern


def misparsed(name, kind, fields, pattern):
    """Tags universal-ctags reads wrongly: unnamed parameters (it names the type) and the
    C structs of a declaration like 'struct stat st {};'."""
    if kind == "parameter":
        return re.search(r"(?:::|\b)" + re.escape(name) + r"\s*[,)]", pattern) and (
            re.search(r"::\s*" + re.escape(name) + r"\b", pattern)
            or re.search(r"\(\s*(?:const\s+)?" + re.escape(name) + r"\s*[&*]*\s*[,)]", pattern))
    if kind in ("struct", "class", "union"):
        return fields.get("scope", "").startswith("function:") and re.search(
            r"\b(?:struct|class|union)\s+\w+\s+" + re.escape(name) + r"\b", pattern)
    return False


def test_framework_form(name, kind):
    """Forms the test and benchmark libraries give: their macros, which ctags reads as
    functions and their arguments as parameters, Google Benchmark's BM_ functions and its
    `for (auto _ : state)` loop, and the sanitizers' interface."""
    if kind in ("function", "prototype"):
        return (re.fullmatch(r"[A-Z][A-Z0-9_]*", name) or re.fullmatch(r"BM_" + PASCAL, name)
                or name.startswith("__sanitizer_"))
    if kind == "parameter":
        return re.fullmatch(PASCAL, name)
    return kind == "local" and name == "_"


def check_declarations(root):
    faults = []
    for name, path, fields, pattern in read_tags(root):
        kind = fields["kind"]
        # ctags names a structured binding's '&' as a local: no name to check.
        if kind not in FORMS or name.startswith(("__anon", "operator", "~", "&")):
            continue
        if name in DESIGN_NAMES or name in STANDARD_NAMES or misparsed(name, kind, fields, pattern):
            continue
        if path.split("/", 1)[0] in TEST_FOLDERS and test_framework_form(name, kind):
            continue
        allowed, form = FORMS[kind]
        line = fields.get("line", "?")
        if not re.fullmatch(allowed, name):
            faults.append(f"{path}:{line}: {kind} '{name}' is not {form}")
        elif kind == "member" and name.endswith("_") and fields.get("scope", "").startswith("struct:"):
            faults.append(f"{path}:{line}: member '{name}' of a struct ends in '_' "
                          "(only a class's own members do)")
    return faults


def check_files(root):
    faults = []
    seen = {}
    for folder in PRODUCT_FOLDERS + TEST_FOLDERS:
        product = folder in PRODUCT_FOLDERS
        for dirpath, dirnames, filenames in sorted(os.walk(os.path.join(root, folder))):
            rel = os.path.relpath(dirpath, root)
            if any(rel == d or rel.startswith(d + "/") for d in DATA_FOLDERS):
                continue
            for d in dirnames:
                if not re.fullmatch(SNAKE, d):
                    faults.append(f"{rel}/{d}: folder name is not snake_case")
            for f in filenames:
                if f in SHARED_FILE_NAMES:
                    continue
                if not OWN_FILE.fullmatch(f):
                    faults.append(f"{rel}/{f}: file name is not snake_case (.h, .cpp)")
                if product and f.endswith((".h", ".cpp")):
                    if f in seen:
                        faults.append(f"{rel}/{f}: file name already used by {seen[f]}")
                    seen.setdefault(f, f"{rel}/{f}")
                    with open(os.path.join(dirpath, f), encoding="utf-8", errors="replace") as fh:
                        if not NAMESPACE_QV.search(fh.read()):
                            faults.append(f"{rel}/{f}: declares nothing inside namespace qv")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = sorted(check_files(root) + check_declarations(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-names: {len(faults)} names break docs/conventions.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
