#!/usr/bin/env bash
# Takes the manual's pictures of the real window: a copy of the built program folder with a few
# films and covers, started on a private X server with a window manager, driven with xdotool and
# grabbed with ImageMagick into data/manual/images/ (the main window also into
# data/desktop/screenshot-main.png).
#
#   bash scripts/manual-screenshots.sh [BUILD_FOLDER]     default: build
#
# A new picture is one function shot_<name> below, which writes "$picture" (images/<name>.png with
# dashes for underscores), starting from the main window as it is and leaving it so, and its name
# in SHOTS.
set -euo pipefail
cd "$(dirname "$0")/.."
source_folder=$(pwd)
build=$(realpath "${1:-build}")
[ -x "$build/program/vorna" ] || { echo "no built program in $build/program (build it first)" >&2; exit 1; }
images="$source_folder/data/manual/images"

SHOTS=(principal menu_vistas menu_caratula ampliada menu_edicion galeria acerca)

needed=()
for tool in Xvfb:xvfb openbox:openbox xdotool:xdotool import:imagemagick sqlite3:sqlite3 xprop:x11-utils; do
  command -v "${tool%%:*}" > /dev/null || needed+=("${tool##*:}")
done
if [ ${#needed[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${needed[@]}"
fi

# A folder of a fixed name, so that the path "Acerca de Vorna" shows is the same in every run.
work=${TMPDIR:-/tmp}/vorna-manual-shots
rm -rf "$work"
mkdir "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The program folder, with films and covers drawn for the occasion.
cp -a "$build/program" "$work/Vorna"
rm -f "$work/Vorna/PELICULAS.INI" "$work/Vorna/"*.int "$work/Vorna/Peliculas.TXT"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
cover() { # cover FILE WIDTH HEIGHT FROM TO TITLE
  convert -size "$2x$3" "gradient:$4-$5" -font "$font" -fill white -gravity center -pointsize 30 \
    -annotate 0 "$6" -quality 90 "$1"
}
cover "$work/front.jpg" 360 500 '#1d3557' '#e63946' 'El tercer hombre'
cover "$work/back.jpg" 560 400 '#2a9d8f' '#264653' 'Viena, 1948'
films=("Casablanca" "Cantando bajo la lluvia" "El apartamento" "El tercer hombre" "La ventana indiscreta"
  "Los siete samuráis" "Metrópolis" "Ser o no ser" "Sopa de ganso" "Vértigo")
for title in "${films[@]}"; do
  sqlite3 "$work/Vorna/peliculas.mdb" "INSERT INTO Peliculas (titulo, Vista) VALUES ('${title//\'/\'\'}', 1)"
done
(cd "$work" && sqlite3 "$work/Vorna/peliculas.mdb" "UPDATE Peliculas SET Caratula = 1, Prestamo = 'Lucía',
  Observaciones = 'Carol Reed, 1949.' || char(10) || 'Joseph Cotten, Alida Valli, Orson Welles.' || char(10) ||
  'Edición restaurada, versión original subtitulada.', Front = readfile('front.jpg'), back = readfile('back.jpg')
  WHERE titulo = 'El tercer hombre'")
# Front covers for some more films, for the gallery.
shade=0
for title in "Casablanca" "Cantando bajo la lluvia" "Metrópolis" "Vértigo" "Los siete samuráis"; do
  colours=('#3d405b' '#81b29a' '#6d597a' '#b56576' '#355070' '#e56b6f' '#264653' '#f4a261' '#22223b' '#9a8c98')
  cover "$work/more.jpg" 360 500 "${colours[$shade]}" "${colours[$((shade + 1))]}" "$title"
  shade=$((shade + 2))
  (cd "$work" && sqlite3 "$work/Vorna/peliculas.mdb" \
    "UPDATE Peliculas SET Front = readfile('more.jpg') WHERE titulo = '${title//\'/\'\'}'")
done

# A private X server of 1280x1024 with a window manager.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xprop -root > /dev/null 2>&1 && break; sleep 0.1; done
openbox > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb LANG=es_ES.UTF-8 LC_ALL=C.UTF-8 "$work/Vorna/vorna" > "$work/vorna.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name '^Vorna v\.' | head -1)
xdotool windowmove "$window" 40 40
xdotool windowactivate --sync "$window"
sleep 1.5

# A window's inside on the screen, menu bar included: X Y WIDTH HEIGHT.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width/ { w = $NF } /^ *Height/ { h = $NF } END { print x, y, w, h }'
}
# grab_region FILE X Y WIDTH HEIGHT: that part of the screen, menus included.
grab_region() {
  import -window root -crop "$4x$5+$2+$3" +repage "$1"
}
# click X Y [BUTTON]: a click at a point of the main window's client area.
click() {
  xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"
  sleep 0.8
}
# close_window TITLE: closes the window of that title as its close box does, and waits till it goes.
close_window() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" | head -1)
  xdotool windowactivate --sync "$id"
  xdotool key alt+F4
  while xdotool search --onlyvisible --name "$1" > /dev/null; do sleep 0.2; done
}
# The current film: "El tercer hombre", the grid's fourth row (the grid has the focus).
xdotool key --window "$window" Down Down Down
sleep 0.8

shot_principal() {
  xdotool mousemove --window "$window" 1000 700
  sleep 0.5
  read -r x y w h < <(geometry "$window")
  grab_region "$picture" "$x" "$y" "$w" "$h"
  cp "$picture" "$source_folder/data/desktop/screenshot-main.png"
}

shot_menu_vistas() {
  click 70 10
  read -r x y _ _ < <(geometry "$window")
  grab_region "$picture" "$x" "$y" 420 260
  xdotool key Escape
  sleep 0.5
}

shot_menu_caratula() {
  click 600 130 3
  read -r x y _ _ < <(geometry "$window")
  grab_region "$picture" "$((x + 400))" "$y" 380 280
  xdotool key Escape
  sleep 0.5
}

shot_ampliada() {
  click 600 130 3
  xdotool key Down Down Return
  local enlarged
  enlarged=$(xdotool search --sync --onlyvisible --name '^Front$' | head -1)
  sleep 1
  import -window "$enlarged" "$picture"
  # Half its size: in the manual it only shows what the window looks like.
  convert "$picture" -resize 50% "$picture"
  close_window '^Front$'
}

shot_menu_edicion() {
  click 375 10
  read -r x y _ _ < <(geometry "$window")
  grab_region "$picture" "$((x + 300))" "$y" 300 120
  xdotool key Escape
  sleep 0.5
}

shot_galeria() {
  click 70 10
  click 150 165
  local gallery
  gallery=$(xdotool search --sync --onlyvisible --name '^Galería de Carátulas$' | head -1)
  sleep 1.5
  import -window "$gallery" "$picture"
  close_window '^Galería de Carátulas$'
}

shot_acerca() {
  click 430 10
  xdotool key Down Down Return
  local box
  box=$(xdotool search --sync --onlyvisible --name '^Acerca de Vorna$' | head -1)
  sleep 1
  import -window "$box" "$picture"
  close_window '^Acerca de Vorna$'
}

mkdir -p "$images"
for shot in "${SHOTS[@]}"; do
  picture="$images/${shot//_/-}.png"
  xdotool windowactivate --sync "$window"
  sleep 0.5
  "shot_$shot"
  echo "$picture"
done
