#include "foundation/ProductIdentity.h"

const char *productName() { return "Kestrun for ARM"; }
const char *productShortName() { return "Kestrun"; }
const char *companyName() { return "Tellwyn Associates Limited"; }
const char *productVersion() { return "1.7"; }
const char *productMinorVersion() { return "7"; }
int productBuildNumber() { return 19; }
int productVariant() { return 8; }
const char *platformName() { return "ARM"; }

int addressHexDigits() { return 8; }
const char *addressFormat() { return "%08x"; }

const char *textSectionName() { return ".text"; }
const char *rodataSectionName() { return ".rodata"; }
const char *dataSectionName() { return ".data"; }
const char *bssSectionName() { return ".bss"; }
const char *vectorsSectionName() { return ".vectors"; }
