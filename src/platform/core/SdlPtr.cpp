/*
 * Picks the matching SDL or SDL_ttf release call by pointer type; the calls sit here because the
 * header only forward-declares those types.
 */
#include "platform/core/SdlPtr.h"

#include <SDL.h>
#include <SDL_ttf.h>

void SdlDeleter::operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
void SdlDeleter::operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
void SdlDeleter::operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
void SdlDeleter::operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
void SdlDeleter::operator()(TTF_Font* p) const { TTF_CloseFont(p); }
