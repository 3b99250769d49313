#pragma once

// The ad placements' screens and services: the "Shop" popup template, the house ads the ad
// kit shows (our themes and songs), and at start the framework core, the ad mediation and the
// game-side AdsManager with their hooks into the shell.
void RegisterAdsScreens();
// Creates the three services (the loading scene calls it once).
void CreateAdServices();
