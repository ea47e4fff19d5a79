// The ADIv5 JTAG-DP, MEM-AP and Cortex-M3 debug registers of the model, at the scan level.
