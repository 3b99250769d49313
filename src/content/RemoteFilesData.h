#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/SingleInstance.h"
#include "content/ItemList.h"
#include "platform/core/Signal.h"

class WebRequest;

// State of the song file being prepared for play.
enum class FILE_DATA_STATUS : int {
    NONE = 0,         // no usable local copy known yet (absent, or being fetched)
    NEED_UPDATE = 1,  // a local copy exists but is older than the catalogue's
    ERROR = 2,        // writing a fetched file failed
    READY = 3,        // the local copy is current and may be played
};

// Keeps the device's copies of the content in step with the content server (catalogue, language
// table, song files), holds the catalogue and the imported-song list, and knows where each file
// lives locally, remotely and in the package. Reached through `instance`.
class RemoteFilesData : public SingleInstance<RemoteFilesData> {
  public:
    static inline const std::string configFileName = "songconfig.json";
    static inline const std::string languageFileName = "localization.csv";
    static inline const std::string localSongFileName = "songlocal.csv";
    // Song files live in a folder of their own, so no catalogue name can be one of the game's files.
    static inline const std::string songFolder = "songs";
    // Songs that ship inside the package; copied out of it instead of fetched.
    static inline const std::vector<std::string> alreadySongs = {"notaderepudio.mp3"};

    ItemList songList;       // the catalogue, in catalogue order
    ItemList localSongList;  // the player's imported songs, newest first
    // Raised each time songList has been replaced by a non-empty catalogue.
    Signal<> onSongListLoaded;
    // For the layers above, connected at start: a song file could not be written (the fader
    // shows the error), an imported song was removed (the music player drops its decoded clip).
    static Signal<const std::string&>& songSaveFailed();
    static Signal<const std::string&>& songRemoved();

    // The latest song download, kept after it ends so its progress and error can be read.
    std::shared_ptr<WebRequest> webRequest;
    FILE_DATA_STATUS currentFileStatus = FILE_DATA_STATUS::NONE;
    bool isCheckedVersions = false;

    void Awake() override;

    // Replaces the catalogue as a whole and raises onSongListLoaded. An empty list keeps the old
    // catalogue and raises nothing (false).
    bool ReplaceSongList(ItemList list);
    bool IsLocalSong(const std::string& songpath) const { return localSongList.Contains(songpath); }

    // --- catalogue and imported-song files
    // Reads the catalogue from the downloaded copy, or the packaged one, into songList.
    void LoadConfigData();
    // Reads "songlocal.csv" into localSongList.
    void LoadSongLocal();
    // Puts a new imported song first and rewrites the file; false when the path is listed already.
    bool AddSongLocal(std::shared_ptr<Item> song);
    void SaveFileLocalSong();
    void RemoveSongLocal(const std::string& key);

    // The records of a JSON catalogue text, by path (a later duplicate replaces the earlier one in
    // its place). Records whose path is no plain file name are skipped with a log line. Throws on
    // text that is not a JSON array of objects.
    // Also throws on a text of more than kMaxCatalogueValues JSON values (ten thousand songs of
    // twenty members each).
    static ItemList ParseCatalogue(std::string_view json);
    static constexpr std::size_t kMaxCatalogueValues = 200000;
    // The records of a "songlocal.csv" text with paths and names decoded; badField is set when a
    // field is not Base64 (the record keeps what decoded).
    static ItemList ParseSongLocal(std::string_view text, bool* badField = nullptr);
    // The text of "songlocal.csv" for a list.
    static std::string LocalSongText(const ItemList& list);

    // --- synchronisation
    // True when the catalogue holds a song and the tuning values are loaded; runs CheckVersions
    // once the tuning values are loaded.
    bool IsReady();
    void CheckVersions();
    TimedTask DownloadCSVData(std::string fileName);
    // Whether a catalogue song's file must be fetched; sets currentFileStatus.
    bool IsNewData(const std::string& song);
    void PrepareRemoteData(const std::string& song);
    // Download progress of webRequest, 0 to 1; 0 without one.
    float GetProgress() const;
    // Error of webRequest; none without a request or an error.
    std::optional<std::string> GetError() const;

    // Whole-file writes and reads of the game's own files in the data folder.
    bool SaveFile(std::string_view data, const std::string& fileName);
    static std::string LoadFile(const std::string& fileName);
    // Writes a fetched song file and records its catalogue version.
    bool SaveFileBinary(std::string_view data, const std::string& fileName);
    // The same for a song that arrived in a temporary file of the song folder: moved into place.
    bool SaveFileFrom(const std::string& temporary, const std::string& fileName);

    // Size caps and deadlines of the files fetched: documents are small, songs have their own
    // (and go to disk as they arrive).
    static constexpr std::size_t kCatalogueCap = 4u << 20;
    static constexpr std::size_t kLanguageCap = 4u << 20;
    static constexpr std::size_t kSongCap = 256u << 20;
    static constexpr long kSongDeadline = 600;  // seconds
    // Deletes a song file if present.
    static void DeleteLocalFile(const std::string& fileName);
    // The language table to use at start: the downloaded one when newer than the package's.
    static std::string GetLanguageData();

    // Where a catalogue song file lives: the song folder of the data folder.
    static std::string LocalPath(const std::string& fileName);
    // Where a catalogue song is played from: its local copy, or the package's for a packaged song
    // that has none (a data folder the game cannot write to).
    static std::string PlayPath(const std::string& song);
    static bool IsPackagedSong(const std::string& song);
    // Where the game's own files (catalogue, language table, imported-song list) live.
    static std::string DataFilePath(const std::string& fileName);
    // Moves song files that earlier versions kept at the top of the data folder into the song
    // folder, and removes temporaries a killed download left there.
    static void PrepareSongFolder();
    static std::string RemotePath(const std::string& fileName);
    // Package address of packaged files (followed by the file name).
    static std::string StreamingURL();
    // A name as it goes into an address: every byte but letters, digits, "-._~" and '/' escaped.
    static std::string UrlEncode(std::string_view name);

  private:
    bool SongSaved(const std::string& fileName, bool ok, const std::string& error);
    TimedTask DownloadMp3Data(std::string song);
    TimedTask IECopyFileStreaming(std::string fileName);
};
