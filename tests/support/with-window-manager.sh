#!/usr/bin/env bash
# Runs a test program on a private X server with a window manager, as a desktop user's windows are.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  openbox >/dev/null 2>&1 &
  manager=$!
  trap "kill $manager 2>/dev/null" EXIT
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  "$@"' with-window-manager "$@"
