#pragma once

// Developer scene "RenderGallery": one of every kind of thing the renderer draws.
void BuildRenderGallery();
