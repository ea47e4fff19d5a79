/*
 * Defines the program-wide properties window pointer, null until a window sets it.
 */
#include "ui/options/PropertiesWindowInterface.h"

PropertiesWindowInterface *propertiesWindow = nullptr;
