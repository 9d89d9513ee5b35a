#!/usr/bin/env bash
# Installs what is missing, builds the program, pilo-cli and the manual pages (all that
# `cmake --install build/release` puts in place) and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target pilo pilo-cli packaging_files
exec build/release/app/pilo "$@"
