#pragma once

// Registers the popup templates of the home shell: "MessagePopup", "RateUs", "ExitPopUp",
// "Credit", "Tips" and "EasterEvent".
void RegisterShellPopups();
