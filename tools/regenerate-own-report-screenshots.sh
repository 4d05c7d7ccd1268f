#!/usr/bin/env bash
# Renders the own report's detail dialog over a sample report and its scheme-1 preview under an
# Xvfb of its own, and writes docs/ui/report-detail-dialog.png and docs/ui/own-report-preview.png.
# Usage: tools/regenerate-own-report-screenshots.sh
set -euo pipefail

source "$(dirname "$0")/demo-under-xvfb.sh"
build_demo own_report_demo
start_xvfb 1280x900

mkdir -p "$root/docs/ui"
DISPLAY=$display "$demo" --png "$root/docs/ui/report-detail-dialog.png" \
  "$root/docs/ui/own-report-preview.png"
echo "docs/ui/report-detail-dialog.png and docs/ui/own-report-preview.png written"
