#!/usr/bin/env bash
# Renders the PNG sizes of the program icon from dist/icons/pendrake.svg (needs librsvg2-bin).
# The PNGs are kept in the tree so building needs no SVG renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../dist/icons"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png --output "pendrake-$size.png" pendrake.svg
done
