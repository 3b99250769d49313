#pragma once

// Registers the popup template "Calibration" (the latency calibration screen).
void RegisterCalibrationPopup();
