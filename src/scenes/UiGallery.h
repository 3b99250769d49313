#pragma once

// Developer scene "UiGallery": every widget of the UI toolkit on one screen, and a list of every
// popup template registered before it is built (a row opens one).
void BuildUiGallery();
