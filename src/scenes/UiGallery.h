#pragma once

// Developer scene "UiGallery": every widget of the UI toolkit on one screen.
void BuildUiGallery();
