#!/usr/bin/env bash
# Renders the application icon's PNGs from its two drawings: clavora-small.svg
# (a 16-pixel grid) for 16, 24 and 32 px, clavora.svg for the larger sizes.
# Run it after changing a drawing and commit the PNGs with it; the build only
# copies them. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256 512; do
  if [ "$size" -le 32 ]; then src=clavora-small.svg; else src=clavora.svg; fi
  rsvg-convert --width "$size" --height "$size" --output "clavora-$size.png" "$src"
done
echo "render.sh: clavora-{16..512}.png rendered"
