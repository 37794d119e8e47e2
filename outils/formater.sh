#!/usr/bin/env bash
# Rewrites every C and C++ file of the repository as .clang-format says; the ctest test `format`
# checks that the tree stays so.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tests/outils/sources_cpp.py | xargs -0 clang-format-16 -i
