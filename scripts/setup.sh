#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared set-up of scripts/run and scripts/test: installs what is missing (Debian 12, as root),
# configures build/ and builds everything. Sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
# Parallel jobs for building and testing; lower it on a machine shared with other builds.
JOBS="${BUILD_JOBS:-$(nproc)}"
# Paths inside the checkout reach ccache relative to it, so clones in other folders share its cache.
export CCACHE_BASEDIR="$ROOT"

PACKAGES=(
    g++ cmake ninja-build ccache pkg-config python3
    juce-modules-source libcurl4-gnutls-dev libflac-dev libvorbis-dev libogg-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # drift-render's screenshots: the X server's pointer (XTEST) and pixels.
    libx11-dev libxtst-dev
    # The editor tests run under a virtual X display; JUCE loads these X11 client libraries at run time.
    xvfb xauth libx11-6 libxext6 libxrandr2 libxinerama1 libxcursor1 libxrender1 libxfixes3
    libfreetype6 fontconfig fonts-dejavu-core
)

install_missing_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure_and_build() {
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRIFT_ENGINE_TSAN_TESTS=ON >/dev/null
    cmake --build "$BUILD" -- -j"$JOBS"
}

install_missing_packages
configure_and_build
