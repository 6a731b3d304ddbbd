#!/usr/bin/env bash
# Installs the Debian packages that building, running and packaging Pixmetra
# need (dpkg-dev finds the package's library dependencies); with
# --test also what the tests (among them the help compiler for the crafted
# help books), sanitizer builds, benchmarks, the fuzzer and the package check
# need, and the German locale the tests run under. Does nothing when all are
# there.
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
    qt6-translations-l10n
    libchm-dev
    dpkg-dev
    libjpeg62-turbo-dev
    liblcms2-dev
    libheif-dev
    libraw-dev
    libpng-dev libtiff-dev libwebp-dev
    fonts-dejavu-core
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    libjpeg-turbo-progs libturbojpeg0-dev
    imagemagick libimage-exiftool-perl python3
    libheif-examples libtiff-tools webp libgif-dev
    locales
    desktop-file-utils appstream file man-db lintian
    xvfb openbox xdotool x11-utils shared-mime-info
    poppler-utils cups printer-driver-cups-pdf
    libgs-common clang-format
    fp-utils librsvg2-bin
)
testing=false
if [ "${1:-}" = "--test" ]; then
    testing=true
    packages+=("${test_packages[@]}")
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $testing && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
        $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
    $SUDO locale-gen >/dev/null
fi
