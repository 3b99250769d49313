#pragma once
#include <optional>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/Picture.h"
#include "platform/core/Vector3.h"
#include "platform/ui/UiSprite.h"

class PopupUI;
class SceneObject;

// Helpers shared by the screens.
class Util {
  public:
    // The store page of an application; "{0}" is its identifier.
    static inline std::string appUrlFormat = "https://beatbounce.example/apps/{0}";
    // The play scene's UI hub while it is up (set by the hub itself).
    static inline SceneObject* playHub = nullptr;

    // Opens the popup "Prefabs/<name>" under the home screen, else under the play scene's UI hub,
    // else on a popup layer of its own; nothing (nullptr) without such a template.
    static SceneObject* ShowPopUp(const std::string& name);
    // The open popup made from that template (its root keeps the template's name), if any.
    static PopupUI* FindPopUp(const std::string& name);
    static void ShowMessage(const std::string& msg, int setFunc);
    // Messages raised before a screen could keep them (the loading scene) wait here; the home
    // screen and the play scene show them, together, when they start.
    static void KeepMessage(const std::string& msg, int setFunc);
    static void ShowPendingMessages();
    // Drops the messages waiting for a screen (a fresh start of the screens).
    static void ForgetPendingMessages();
    static void ShowNeedMore(int x);
    // What the player is told of a damaged store: come back from the copy of that unix time
    // (its local date and time in the text), or, with 0, started afresh.
    static std::string StoreDamagedText(long long copyTime);
    // Pays a price from the balance (through the top bar), or opens the Shop asking for what is
    // missing; true when paid.
    static bool SpendDiamonds(int price);
    // Fades to the play scene of the song's theme, with the song.
    static void GoToGamePlay(const std::string& songID);
    // Fades to a scene, with a song or none.
    static void FadeTo(const std::string& scene, const std::string& song = "");
    static bool FadeRunning();
    static void UpdateBannerContent(SceneObject* transform);
    static void RateUs();
    static std::string GetAppUrl();
    static PicturePtr RoundTexture(const Picture& texture);
    static std::string Base64Encode(const std::string& text);
    static std::string Base64Decode(const std::string& text);
    static std::optional<std::string> GetParentFolder(const std::string& folder);
    static bool CanReadDirectory(const std::string& path);
    static Vector3 SetPositionX(Vector3 v, float x) { return {x, v.y, v.z}; }
    static Vector3 SetPositionZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    // Display title of a file or folder name: "-", "_" and "," become spaces; 23 or more UTF-16
    // units are cut to 22 and "...".
    static std::string FileNameToTitle(const std::string& name);
    // A title as a row shows it: under 23 UTF-16 units whole, else its first 22 and "...".
    static std::string ShortTitle(const std::string& title);
    // The disk of a song's theme: a record in the theme's colours.
    static UiSpritePtr GetThemeDisk(const std::string& songPath);
    // "BallMaterials/" + (selected ball + 1); nullptr when no such material is registered.
    static MaterialPtr GetBallMaterial();

    // Plays the button sound and clears the popup location at every popup close (once).
    static void InstallPopupHooks();
    // Board ids: a song's path without ".mp3", or "Total".
    static std::string SongToBoardId(const std::string& path);
    static std::string BoardToSongId(const std::string& boardId);
    static void PlayButtonSound();
};
