#pragma once
#include <string>

class SceneObject;

// Static helpers of the menus. Follow-up actions of the message popup: 0 none, 1 go home,
// 2 the results screen of the play scene.
class Util {
  public:
    // Opens the popup template "Prefabs/" + name; the new popup's object, or nothing.
    static SceneObject* ShowPopUp(const std::string& name);
    // The message popup with msg; closing it runs the follow-up action setFunc.
    static void ShowMessage(const std::string& msg, int setFunc);
    // Fades to the play scene of the song's theme, passing the song.
    static void GoToGamePlay(const std::string& songID);
};
