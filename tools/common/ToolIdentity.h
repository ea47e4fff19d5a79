#pragma once

// The name the console tools print in their banners; the IDE keeps its own product name.
constexpr const char *kToolsProductName = "Ferrovane for ARM";
