#pragma once

class GameController;
struct Services;
class UIController;

// Builds the play scene's UI hub: the top bar with the run score, the prepare screen and the
// song progress bar with its star marks.
UIController* BuildPlayHud(const Services& services, GameController* session);
