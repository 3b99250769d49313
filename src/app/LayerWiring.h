#pragma once

// Connects the notifications and small interfaces through which the lower folders reach the
// ones above them (messages, the back key, the top bar, the reports' context). Once per
// process; later calls do nothing.
void ConnectLayers();
