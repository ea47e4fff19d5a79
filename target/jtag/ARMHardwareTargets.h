#pragma once

// Supplies the creators of every JTAG adapter row of the ARM target factory (FT2232 adapters,
// Wiggler cables, J-Link, Linvor). Safe to call more than once.
void registerARMHardwareTargetInterfaces();
