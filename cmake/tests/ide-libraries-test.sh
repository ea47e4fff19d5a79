#!/usr/bin/env bash
# The IDE starts without the toolkit's network, PDF and print libraries and the USB device libraries:
# the single-instance socket is the system's, the PDF viewer's pages come from bin/pdfpages.so when
# first shown, the printer and print dialog from bin/printpages.so with the first print, and the FTDI
# and USB adapters' calls from bin/ftdidriver.so and bin/usbdriver.so when first opened.
set -euo pipefail
stage=$1
ide=$stage/bin/kestrun
[ -x "$ide" ] || { echo "no $ide"; exit 1; }
loaded=$(ldd "$ide")
if printf '%s\n' "$loaded" | grep -E 'libQt6(Network|Pdf|PdfWidgets|PrintSupport)\.so|libftdi1?\.so|libusb-1\.0\.so'; then
  echo "kestrun links the libraries above"
  exit 1
fi
[ -f "$stage/bin/pdfpages.so" ] || { echo "no $stage/bin/pdfpages.so"; exit 1; }
# The lists are read whole before grep: grep -q stops reading at its match, and ldd, writing on,
# would fail the pipe.
grep -q 'libQt6Pdf\.so' <<<"$(ldd "$stage/bin/pdfpages.so")" || { echo "pdfpages.so does not bring the PDF library"; exit 1; }
for module in printpages:libQt6PrintSupport ftdidriver:libftdi1 usbdriver:libusb-1.0; do
  grep -q "${module#*:}\.so" <<<"$(ldd "$stage/bin/${module%%:*}.so")" || { echo "${module%%:*}.so does not bring ${module#*:}"; exit 1; }
done
echo "ide-libraries-test: passed"
