#pragma once

class SceneObject;
class SongList;

// The song list over the home tab (hidden until its button is pressed), with its row templates.
SongList* BuildSongList(SceneObject* homeTab, SceneObject* homeContainer);
// The song list's popups: "UnlockPushSong", "SongDetails", "FileSelector".
void RegisterSongListPopups();
