#!/usr/bin/env bash
# Renders the logo SVG to the PNG the program ships.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p ../../assets/images
rsvg-convert -w 512 -h 512 ../../assets/images/app_logo.svg -o ../../assets/images/app_logo.png
