#!/usr/bin/env bash
# The IDE starts without the toolkit's network and PDF libraries: the single-instance socket is the
# system's, and the PDF viewer's pages come from bin/pdfpages.so when first shown.
set -euo pipefail
stage=$1
ide=$stage/bin/kestrun
[ -x "$ide" ] || { echo "no $ide"; exit 1; }
loaded=$(ldd "$ide")
if printf '%s\n' "$loaded" | grep -E 'libQt6(Network|Pdf|PdfWidgets)\.so'; then
  echo "kestrun links the libraries above"
  exit 1
fi
[ -f "$stage/bin/pdfpages.so" ] || { echo "no $stage/bin/pdfpages.so"; exit 1; }
ldd "$stage/bin/pdfpages.so" | grep -q 'libQt6Pdf\.so' || { echo "pdfpages.so does not bring the PDF library"; exit 1; }
echo "ide-libraries-test: passed"
