#pragma once

// The constants that name this product and its target architecture. Everything that shows or stores
// the product's name, release or architecture takes it from here, so a rebranded or retargeted build
// changes only these.

const char *productName();
const char *productShortName();
const char *companyName();
const char *productVersion();
const char *productMinorVersion();
int productBuildNumber();
int productVariant();
const char *platformName();

// Target addresses: the printf format and the number of hexadecimal digits it gives.
int addressHexDigits();
const char *addressFormat();

// Default ELF section names of the build properties.
const char *textSectionName();
const char *rodataSectionName();
const char *dataSectionName();
const char *bssSectionName();
const char *vectorsSectionName();
