#!/bin/sh
# Redraws the program's icons from drawing primitives (ImageMagick). The PNGs
# are committed; run this only after changing a picture.
set -e
cd "$(dirname "$0")"

# Closed folder: tab on the back, flat front.
convert -size 16x16 xc:none \
  -stroke '#8a6a10' -fill '#e8c04a' -draw 'polygon 1,3 6,3 7,5 14,5 14,13 1,13' \
  -stroke none -fill '#f6dc84' -draw 'rectangle 2,7 13,7' \
  -stroke '#8a6a10' -fill none -draw 'line 1,6 14,6' \
  PNG32:folder-closed.png

# Open folder: the front leans forward over the back.
convert -size 16x16 xc:none \
  -stroke '#8a6a10' -fill '#d9ab2e' -draw 'polygon 1,3 6,3 7,5 13,5 13,7 1,7' \
  -fill '#d9ab2e' -draw 'rectangle 1,6 2,13' \
  -fill '#f6d670' -draw 'polygon 1,13 4,7 15,7 12,13' \
  PNG32:folder-open.png

# CD drive: a drive body with a disc above it.
convert -size 16x16 xc:none \
  -stroke '#505050' -fill '#c8c8c8' -draw 'rectangle 0,9 15,14' \
  -stroke none -fill '#303030' -draw 'rectangle 3,11 10,11' \
  -fill '#20b020' -draw 'rectangle 12,12 13,12' \
  -stroke '#6a6a9a' -fill '#dfe6f5' -draw 'ellipse 8,5 6,3.5 0,360' \
  -stroke none -fill '#9fb5e0' -draw 'ellipse 8,5 2.5,1.5 0,360' \
  -fill '#ffffff' -draw 'point 8,5' \
  PNG32:drive-cd.png

# Removable drive: a slim body with a wide slot.
convert -size 16x16 xc:none \
  -stroke '#505050' -fill '#d4d4c8' -draw 'rectangle 0,5 15,12' \
  -stroke none -fill '#202020' -draw 'rectangle 2,8 11,9' \
  -fill '#f0a020' -draw 'rectangle 13,10 14,10' \
  PNG32:drive-removable.png

# Floppy disk: shutter and label.
convert -size 16x16 xc:none \
  -stroke '#1a2a5a' -fill '#3050a0' -draw 'polygon 1,1 13,1 15,3 15,15 1,15' \
  -stroke none -fill '#c0c8d0' -draw 'rectangle 4,1 11,6' \
  -fill '#3050a0' -draw 'rectangle 9,2 10,5' \
  -fill '#f4f4f4' -draw 'rectangle 3,9 13,15' \
  -fill '#a0a0a0' -draw 'line 4,11 12,11' -draw 'line 4,13 12,13' \
  PNG32:drive-floppy.png

# Hard disk: a box seen from the front with a lit lamp.
convert -size 16x16 xc:none \
  -stroke '#404040' -fill '#b8b8b8' -draw 'polygon 0,7 3,4 15,4 15,12 12,15 0,15' \
  -stroke '#404040' -fill '#d8d8d8' -draw 'rectangle 0,7 12,15' \
  -stroke none -fill '#20c020' -draw 'rectangle 2,12 3,13' \
  -fill '#707070' -draw 'line 6,11 10,11' \
  PNG32:drive-harddisk.png

# Application icon: a lens over a blue tile.
app() {
  s=$1
  convert -size ${s}x${s} xc:none \
    -fill '#1f4f8f' -stroke '#0c2850' -draw "roundrectangle 0,0 $((s-1)),$((s-1)) $((s/6)),$((s/6))" \
    -fill '#cfe3ff' -stroke '#ffffff' -strokewidth $((s/16+1)) \
      -draw "circle $((s*5/12)),$((s*5/12)) $((s*5/12)),$((s/6))" \
    -stroke '#ffd040' -strokewidth $((s/8+1)) -draw "line $((s*7/12)),$((s*7/12)) $((s*5/6)),$((s*5/6))" \
    -define png:exclude-chunks=date,time PNG32:app-$s.png
}
# 16 and 32 for the window; all of them go into the icon theme when installed.
for size in 16 32 48 64 128 256; do
  app $size
done

# The Windows program's icon: the same sizes in one file.
convert app-16.png app-32.png app-48.png app-64.png app-128.png app-256.png varnsight.ico
