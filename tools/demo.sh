#!/usr/bin/env bash
# The main job: install what is missing, build, and install the plug-in for
# the user's VST hosts.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
cmake --install build/release
