/*
 * Keeps the song catalogue, the imported-song list and the language table in memory and on disk,
 * and fetches newer copies. The first IsReady call that finds the remote values loaded runs
 * CheckVersions, which starts the download coroutines and reads the imported songs. A downloaded
 * document is checked first, then put to use, then saved, and its version is recorded only after
 * the save. For a song file, IsNewData decides from the local file, SongRecords and the catalogue
 * whether PrepareRemoteData is needed. The outcome reaches callers through currentFileStatus, set
 * by IsNewData and SongSaved, and through webRequest, which holds the progress and error of the
 * latest song download.
 */
#include "content/RemoteFilesData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "common/Base64.h"
#include "common/PlayerMessage.h"
#include "common/DottedVersion.h"
#include "common/SafeFileName.h"
#include "platform/net/UrlEscape.h"
#include "content/CSVReader.h"
#include "content/ContentSettings.h"
#include "content/LocalizationManager.h"
#include "content/RemoteVariables.h"
#include "content/SongRecords.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace {
// LocalSongText writes its fields in exactly this order, so header and writer must change
// together.
constexpr const char* kLocalSongHeader = "Path,Name,BMP,StartTime,Diamonds,Type,MP3 version";

// Packaged text resources: the name without its extension, as the package names them.
std::string ResourceText(const std::string& name, const char* extension) {
    // A file that cannot be read gives an empty text, which ReadCatalogue treats as no catalogue.
    return Files::ReadAll(Files::AssetPath("Resources/" + name + extension)).value_or("");
}

// Without a precision, std::to_chars writes the shortest text that reads back as the same float
// and ignores the locale, so a decimal comma can never split a CSV row.
std::string NumberText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Kept apart from the float overload because widening changes the text: 0.1f prints as 0.1 there,
// but as 0.10000000149011612 once it is a double.
std::string NumberText(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A missing or null member leaves out untouched, so the default of the Item stays. A member of
// another type makes get throw, and ParseCatalogue then drops that record.
void ReadMember(const nlohmann::json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    out = it->get<std::string>();
}

// A number member within [lo, hi]; a number outside it is refused like one of the wrong type
// (converting it would be undefined, or give a song that cannot be played).
// Songs stream into a temporary of the song folder, so the file is whole when it gets its name.
WebRequest::Options SongOptions() {
    WebRequest::Options options;
    options.bodyCap = RemoteFilesData::kSongCap;
    options.deadline = RemoteFilesData::kSongDeadline;
    // The temporary must share a file system with its final place, because SaveFileFrom moves it
    // with a rename and does not copy.
    options.saveToFolder = Files::DataDir() + "/" + RemoteFilesData::songFolder;
    return options;
}

template <typename T>
void ReadMember(const nlohmann::json& obj, const char* key, T& out, double lo, double hi) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    // The reader would take true and false as 1 and 0: only a JSON number is a number here.
    if (!it->is_number())
        throw std::invalid_argument(std::string(key) + " " + it->dump().substr(0, 40) + " is not a number");
    double v = it->get<double>();
    if (!(v >= lo && v <= hi))
        throw std::range_error(std::string(key) + " " + it->dump() + " is outside " + NumberText(lo) + ".." +
                               NumberText(hi));
    // The range was checked on the double, so this cast cannot overflow an integer T whose limits
    // were passed in. It drops a fraction: 2.9 becomes 2.
    out = static_cast<T>(v);
}
}  // namespace

// The folder work includes deleting temporaries, so it runs only for the object whose claim
// succeeds; a second object doing it later could delete a file that a running download is still
// writing.
void RemoteFilesData::Awake() {
    if (ClaimInstance()) PrepareSongFolder();
}

void RemoteFilesData::PrepareSongFolder() {
    namespace fs = std::filesystem;
    const fs::path top(Files::DataDir());
    const fs::path songs = top / songFolder;
    std::error_code ec;
    fs::create_directories(songs, ec);
    int moved = 0;
    // The scan is not recursive, so songs already in the song folder are not visited. File errors
    // go to ec or st instead of being thrown: an error of the scan ends the loop, an error on one
    // file leaves that file where it is.
    for (fs::directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::error_code st;
        // The length test has to come first, since size() - 4 would wrap around for a shorter
        // name; it also leaves out a bare ".mp3". The comparison uses the lower-case copy, so
        // "A.MP3" matches too, but the file keeps its own spelling when moved.
        if (lower.size() < 5 || lower.compare(lower.size() - 4, 4, ".mp3") != 0 || !it->is_regular_file(st) ||
            !SafeFileName::IsSafe(name))
            continue;
        // A copy already in the song folder is the newer one.
        if (fs::exists(songs / name, st))
            fs::remove(it->path(), st);
        else
            fs::rename(it->path(), songs / name, st);
        // Both branches leave their result in st, so the count covers moved files and removed
        // duplicates, but no failures.
        if (!st) ++moved;
    }
    if (moved) Log::Line("RemoteFilesData.PrepareSongFolder moved " + std::to_string(moved) + " song files into " + songFolder);
    Files::RemoveTemporaries(songs.string());
}

bool RemoteFilesData::ReplaceSongList(ItemList list) {
    if (list.empty()) return false;
    // The new list is in place before the signal is raised, so a listener that reads songList sees
    // the new catalogue.
    songList = std::move(list);
    onSongListLoaded.Emit();
    return true;
}

// ---------------------------------------------------------------- catalogue files

ItemList RemoteFilesData::ParseCatalogue(std::string_view json) {
    // A read value costs far more memory than its text ("{}" is two bytes): the count of values
    // is bounded while reading, before they pile up.
    std::size_t values = 0;
    // Throwing from the callback is what stops the parser early; both callers in this code catch
    // it. Keys and closing brackets are not counted: [{"path":"a"}] counts three values, the
    // array, the object and the string.
    auto count = [&values](int, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (event != nlohmann::json::parse_event_t::key && event != nlohmann::json::parse_event_t::object_end &&
            event != nlohmann::json::parse_event_t::array_end && ++values > kMaxCatalogueValues)
            throw std::length_error("the catalogue holds more than " + std::to_string(kMaxCatalogueValues) +
                                    " values");
        return true;
    };
    nlohmann::json doc = nlohmann::json::parse(json, count);
    if (!doc.is_array()) throw std::runtime_error("the catalogue is not a list");
    ItemList list;
    for (const auto& rec : doc) {
        if (!rec.is_object()) throw std::runtime_error("a catalogue entry is not a record");
        auto item = std::make_shared<Item>();
        try {
            ReadMember(rec, "path", item->path);
            ReadMember(rec, "name", item->name);
            ReadMember(rec, "bmp", item->bmp, Item::kMinBmp, Item::kMaxBmp);
            ReadMember(rec, "startTime", item->startTime, 0, Item::kMaxStartTime);
            ReadMember(rec, "diamonds", item->diamonds, 0, Item::kMaxDiamonds);
            ReadMember(rec, "type", item->type);
            // The number travels through a double, which holds each 32-bit integer exactly, so no
            // version is rounded.
            ReadMember(rec, "version", item->version, INT32_MIN, INT32_MAX);
            ReadMember(rec, "tags", item->tags);
            ReadMember(rec, "theme", item->theme, INT32_MIN, INT32_MAX);
        } catch (const std::exception& e) {
            // One record of the wrong shape costs that song, not the catalogue.
            Log::Line(std::string("RemoteFilesData.ParseCatalogue ex:") + e.what());
            continue;
        }
        // The path is the key of the list and also the name that LocalPath appends to the song
        // folder, so a value with folder parts must not get into the list.
        if (!SafeFileName::IsSafe(item->path)) {
            // This runs outside the try above. Escaping to ASCII and replacing bad UTF-8 keep an
            // odd path from breaking the log line or making dump throw.
            Log::Line(
                "RemoteFilesData.ParseCatalogue skipped a record whose path is no file name: " +
                nlohmann::json(item->path).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
            continue;
        }
        list.Set(std::move(item));
    }
    return list;
}

namespace {
// The records of a catalogue text; empty (with a log line) when it is no catalogue.
ItemList ReadCatalogue(const std::string& text, const char* what) {
    // No saved copy is an ordinary state, so an empty text returns without the log line that a
    // damaged one gets.
    if (text.empty()) return {};
    try {
        return RemoteFilesData::ParseCatalogue(text);
    } catch (const std::exception& e) {
        Log::Line(std::string("RemoteFilesData.LoadConfigData ex:") + what + ": " + e.what());
        return {};
    }
}
}  // namespace

// The downloaded copy is tried first, then the packaged one. The packaged name comes from cutting
// the five characters of ".json" off configFileName, giving "Sound/songconfig"; an extension of
// another length would break that.
void RemoteFilesData::LoadConfigData() {
    Log::Line("RemoteFilesData.LoadConfigData configFileName:" + configFileName);
    ItemList list;
    // DownloadCSVData sets a data version only after it has saved a catalogue it could read. With
    // the default version still recorded, a file lying in the data folder is therefore not looked
    // at.
    bool packaged = !ContentSettings::current ||
                    ContentSettings::current->GetDataVersion() == RemoteVariables::DefaultDataVersion;
    if (!packaged) list = ReadCatalogue(LoadFile(configFileName), "downloaded copy");
    // A downloaded copy that holds no record is no better than none: the package always has one.
    if (list.empty())
        list = ReadCatalogue(
            ResourceText("Sound/" + configFileName.substr(0, configFileName.size() - 5), ".json"),
            "packaged copy");
    // If neither copy gave a record, ReplaceSongList refuses the empty list and the catalogue in
    // memory stays as it was.
    ReplaceSongList(std::move(list));
}

std::string RemoteFilesData::LocalSongText(const ItemList& list) {
    std::string out = kLocalSongHeader;
    out += '\n';
    bool first = true;
    for (const auto& s : list) {
        // The line break goes before each row but the first, so the text does not end in one and
        // reading it back meets no blank last row.
        if (!first) out += '\n';
        first = false;
        // A comma or line break in a path or name would split the row; the Base64 alphabet has
        // neither. The other fields are written as they are.
        out += Base64::Encode(s->path) + ',' + Base64::Encode(s->name) + ',' + NumberText(s->bmp) + ',' +
               NumberText(s->startTime) + ',' + std::to_string(s->diamonds) + ',' + s->type + ',' +
               std::to_string(s->version);
    }
    return out;
}

ItemList RemoteFilesData::ParseSongLocal(std::string_view text, bool* badField) {
    ItemList table = CSVReader::GetConfig(text);
    ItemList loaded;
    // Base64 has no dot in its alphabet, so an encoded path cannot match the ".mp3" test below.
    for (const auto& rec : table) {
        // A plain-text line is not a line of this format.
        if (rec->path.find(".mp3") != std::string::npos) continue;
        // Working on a copy means a field that fails to decode keeps the text it had in the file,
        // and the song still enters the list.
        auto song = std::make_shared<Item>(*rec);
        auto path = Base64::Decode(rec->path);
        // With an undecodable path the name is not tried, so both stay as read and badField is
        // set.
        auto name = path ? Base64::Decode(rec->name) : std::nullopt;
        if (path) song->path = *path;
        if (name) song->name = *name;
        if ((!path || !name) && badField) *badField = true;
        song->type = "OPEN";
        // A tempo or first beat no song has (an edited file) gives a run that never lands.
        if (song->bmp < 50 || song->bmp > Item::kMaxBmp) song->bmp = 100;
        // The negated form also catches NaN, for which both comparisons are false.
        if (!(song->startTime >= 0 && song->startTime <= Item::kMaxStartTime)) song->startTime = 0;
        loaded.Set(std::move(song));
    }
    return loaded;
}

void RemoteFilesData::LoadSongLocal() {
    bool badField = false;
    localSongList = ParseSongLocal(LoadFile(localSongFileName), &badField);
    // One message covers the whole file, however many fields failed, and the songs that were read
    // stay in use.
    if (badField) {
        std::string what = "RemoteFilesData.LoadSongLocal ex:the imported-song list holds a field that is not Base64";
        Log::Line(what);
        PlayerMessage::Show(what, 0);
    }
}

bool RemoteFilesData::AddSongLocal(std::shared_ptr<Item> song) {
    if (!song || localSongList.Contains(song->path)) return false;
    // Set adds a new path at the end, so the list is rebuilt with the new song set first: B, C
    // plus A becomes A, B, C.
    ItemList next;
    next.Set(song);
    for (const auto& s : localSongList) next.Set(s);
    localSongList = std::move(next);
    SaveFileLocalSong();
    if (SongRecords::current) SongRecords::current->SetSelectedThemeBySong(song->path, true);
    // True says that the song entered the list, not that the file was written.
    return true;
}

void RemoteFilesData::SaveFileLocalSong() {
    SaveFile(LocalSongText(localSongList), localSongFileName);
}

// Listeners are told while the song is still in localSongList. key is not used after Remove, which
// matters when the caller passes a reference to the path held by the removed item itself.
void RemoteFilesData::RemoveSongLocal(const std::string& key) {
    // The player keeps a clip already decoded for the song cached.
    songRemoved().Emit(key);
    localSongList.Remove(key);
    SaveFileLocalSong();
}

// ---------------------------------------------------------------- locations

std::string RemoteFilesData::UrlEncode(std::string_view name) { return UrlEscape(name, "/"); }

// Joins the parts without any check, so callers must pass a plain file name; ParseCatalogue sees
// to that for catalogue paths.
std::string RemoteFilesData::LocalPath(const std::string& fileName) {
    return Files::DataDir() + "/" + songFolder + "/" + fileName;
}

std::string RemoteFilesData::DataFilePath(const std::string& fileName) {
    return Files::DataDir() + "/" + fileName;
}

// A local copy wins over the packaged one. When neither exists the local path is returned, so a
// result does not prove that the file is there.
std::string RemoteFilesData::PlayPath(const std::string& song) {
    std::string local = LocalPath(song);
    if (!Files::Exists(local) && IsPackagedSong(song)) return Files::AssetPath(song);
    return local;
}

bool RemoteFilesData::IsPackagedSong(const std::string& song) {
    return std::find(alreadySongs.begin(), alreadySongs.end(), song) != alreadySongs.end();
}

std::string RemoteFilesData::RemotePath(const std::string& fileName) {
    const std::string& config = RemoteVariables::ConfigPath;
    if (fileName == configFileName) return config;
    if (fileName == languageFileName) {
        // The language table is expected beside the catalogue: "a/b/songconfig.json" gives
        // "a/b/localization.csv". Without a slash in ConfigPath the result is "/localization.csv".
        std::size_t slash = config.rfind('/');
        return (slash == std::string::npos ? std::string() : config.substr(0, slash)) + "/" +
               languageFileName;
    }
    // DataPath is put in front as it stands, so it must bring its own trailing slash.
    return RemoteVariables::DataPath + UrlEncode(fileName);
}

std::string RemoteFilesData::StreamingURL() {
    return Files::PackageUrl() + "/";
}

// ---------------------------------------------------------------- files

Signal<const std::string&>& RemoteFilesData::songSaveFailed() {
    // A static inside the function is created on first use, so other code can connect during
    // start-up whatever the order in which statics are set up.
    static Signal<const std::string&> s;
    return s;
}

Signal<const std::string&>& RemoteFilesData::songRemoved() {
    static Signal<const std::string&> s;
    return s;
}

// DownloadCSVData records a version only when this returns true; otherwise the version would
// describe a file that is not on disk.
bool RemoteFilesData::SaveFile(std::string_view data, const std::string& fileName) {
    std::string error;
    if (Files::WriteWhole(DataFilePath(fileName), data, error)) return true;
    Log::Line("RemoteFilesData.SaveFile ex:" + error);
    // A read-only data folder was told once at start; the OS text stays in the log.
    if (!DataFolder::ReadOnly()) PlayerMessage::Show(LocalizationManager::Get("CANT_SAVE_FILE"), 0);
    return false;
}

// A missing file and an empty one look the same to the caller.
std::string RemoteFilesData::LoadFile(const std::string& fileName) {
    return Files::ReadAll(DataFilePath(fileName)).value_or("");
}

bool RemoteFilesData::SaveFileBinary(std::string_view data, const std::string& fileName) {
    std::string error;
    bool ok = Files::WriteWhole(LocalPath(fileName), data, error);
    return SongSaved(fileName, ok, error);
}

bool RemoteFilesData::SaveFileFrom(const std::string& temporary, const std::string& fileName) {
    std::error_code ec;
    // std::filesystem::rename replaces an existing file, so an older copy of the song needs no
    // deletion first.
    std::filesystem::rename(temporary, LocalPath(fileName), ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return SongSaved(fileName, !ec, ec ? LocalPath(fileName) + ": " + ec.message() : std::string());
}

bool RemoteFilesData::SongSaved(const std::string& fileName, bool ok, const std::string& error) {
    if (!ok) {
        Log::Line("RemoteFilesData.SaveFileBinary ex:" + error);
        // The signal goes out before the status changes, so a listener that reads
        // currentFileStatus here still sees the earlier value.
        songSaveFailed().Emit(LocalizationManager::Get(DataFolder::ReadOnly() ? "DATA_FOLDER_READ_ONLY" : "CANT_SAVE_FILE"));
        currentFileStatus = FILE_DATA_STATUS::ERROR;
        return false;
    }
    currentFileStatus = FILE_DATA_STATUS::READY;
    // IsNewData later compares this recorded version with the catalogue's, so the file counts as
    // current until the catalogue carries a higher number. A song that is not in the catalogue has
    // no version to record.
    if (auto song = songList.Find(fileName); song && SongRecords::current)
        SongRecords::current->SetSongVersion(fileName, song->version);
    return true;
}

void RemoteFilesData::DeleteLocalFile(const std::string& fileName) {
    std::error_code ec;
    // The error_code overload keeps a missing file or a refused deletion from throwing.
    std::filesystem::remove(LocalPath(fileName), ec);
}

std::string RemoteFilesData::GetLanguageData() {
    Log::Line("Velkaron RemoteFilesData.GetLanguageData Get language file local localization.csv");
    if (ContentSettings::current &&
        ContentSettings::current->GetLanguageVersion() != RemoteVariables::DefaultLanguageVersion) {
        std::string text = LoadFile(languageFileName);
        if (LocalizationManager::IsLanguageTable(text)) return text;
        // Fetched again at the next check; the packaged table serves meanwhile.
        Log::Line("RemoteFilesData.GetLanguageData ex:the saved table is missing or damaged, the packaged one is used");
        ContentSettings::current->SetLanguageVersion(RemoteVariables::DefaultLanguageVersion);
    }
    return ResourceText("localization", ".csv");
}

// ---------------------------------------------------------------- synchronisation

bool RemoteFilesData::IsReady() {
    if (RemoteVariables::loaded && !isCheckedVersions) CheckVersions();
    // Readiness does not wait for the downloads just started: a catalogue already in memory is
    // enough. With an empty one the answer stays false until DownloadCSVData fills it from the
    // network or through LoadConfigData.
    return !songList.empty() && RemoteVariables::loaded;
}

void RemoteFilesData::CheckVersions() {
    if (isCheckedVersions) return;
    // Set before the coroutines start, so a call made while they are still running returns at once
    // and does not fetch everything twice.
    isCheckedVersions = true;
    std::string device = ContentSettings::current ? ContentSettings::current->GetDataVersion()
                                                 : std::string(RemoteVariables::DefaultDataVersion);
    Log::Line("RemoteFilesData.CheckVersions v:" + DottedVersion::Show(device) +
              " - v2:" + DottedVersion::Show(RemoteVariables::DataVersion));
    // The catalogue is fetched whatever the two versions say; only the language table below
    // depends on a comparison.
    StartCoroutine(DownloadCSVData(configFileName));
    std::string deviceLanguage = ContentSettings::current
                                     ? ContentSettings::current->GetLanguageVersion()
                                     : std::string(RemoteVariables::DefaultLanguageVersion);
    if (DottedVersion::Less(deviceLanguage, RemoteVariables::LanguageVersion))
        StartCoroutine(DownloadCSVData(languageFileName));
    LoadSongLocal();
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first wait. The song coroutines below do the same.
TimedTask RemoteFilesData::DownloadCSVData(std::string fileName) {
    std::string url = RemotePath(fileName);
    Log::Line("RemoteFilesData.DownloadCSVData fileName:" + fileName + " at " + url);
    WebRequest::Options options;
    options.bodyCap = fileName == configFileName ? kCatalogueCap : kLanguageCap;
    auto req = WebRequest::Get(url, options);
    // The wait condition holds a bare pointer; req lives in the coroutine and keeps the request
    // alive for as long as the wait lasts.
    const WebRequest* pending = req.get();
    WaitUntil done{[pending] { return pending->isDone(); }};
    co_await done;

    if (fileName == configFileName) {
        bool replaced = false;
        if (req->ok()) {
            try {
                // ParseCatalogue builds its list completely before it is handed over, so a throw
                // leaves the catalogue in use untouched.
                replaced = ReplaceSongList(ParseCatalogue(req->text()));
            } catch (const std::exception& e) {
                Log::Line(std::string("RemoteFilesData.DownloadCSVData ex:") + e.what());
            }
            if (replaced) {
                // The server's own text is saved, not a rewritten one, and the version follows
                // only if the save worked. If it did not, the old version stays recorded.
                if (SaveFile(req->text(), configFileName) && ContentSettings::current)
                    ContentSettings::current->SetDataVersion(RemoteVariables::DataVersion);
            }
        } else {
            Log::Line("RemoteFilesData.DownloadCSVData ex:" + req->error());
        }
        // The files are a fallback for an empty catalogue only; one already in memory is kept
        // after a failed download.
        if (!replaced && songList.empty()) LoadConfigData();
        co_return;
    }

    if (!req->ok()) {
        Log::Line("RemoteFilesData.DownloadCSVData ex:" + req->error());
        co_return;
    }
    const std::string& body = req->text();
    if (!LocalizationManager::IsLanguageTable(body)) {
        // A page that is no language table (an error page served with 200) must not replace the
        // working one; the fetch is tried again at the next start.
        Log::Line("RemoteFilesData.DownloadCSVData ex:" + fileName + " is not a language table");
        co_return;
    }
    // The new texts are handed over before the save, so a failed write does not hold them back in
    // this run. The recorded version then stays old, and a later start fetches the table again.
    if (LocalizationManager::instance) LocalizationManager::instance->GetDictionary(body, std::nullopt);
    if (SaveFile(body, languageFileName) && ContentSettings::current)
        ContentSettings::current->SetLanguageVersion(RemoteVariables::LanguageVersion);
}

bool RemoteFilesData::IsNewData(const std::string& song) {
    currentFileStatus = FILE_DATA_STATUS::NONE;
    if (Files::Exists(LocalPath(song))) {
        // Without SongRecords the file counts as version 0, so a catalogue version above 0 asks
        // for an update. For example, recorded 2 against catalogue 3 gives NEED_UPDATE, and 3
        // against 3 gives READY.
        int recorded = SongRecords::current ? SongRecords::current->GetSongVersion(song) : 0;
        auto rec = songList.Find(song);
        if (rec && recorded < rec->version) {
            currentFileStatus = FILE_DATA_STATUS::NEED_UPDATE;
            return true;
        }
        currentFileStatus = FILE_DATA_STATUS::READY;
        return false;
    }
    if (IsPackagedSong(song)) {
        // Without a writable data folder the packaged copy is played where it is.
        if (DataFolder::ReadOnly())
            currentFileStatus = FILE_DATA_STATUS::READY;
        else
            StartCoroutine(IECopyFileStreaming(song));
        // False means that no download is needed, not that the file is in place: the copy runs in
        // a coroutine, and the status changes when it is done.
        return false;
    }
    // The status is still NONE here: there is neither a local nor a packaged copy, and the caller
    // has to start the download.
    return true;
}

// A network error does not change currentFileStatus; it can be read only through GetError. The
// status changes once the song has arrived or could not be written.
void RemoteFilesData::PrepareRemoteData(const std::string& song) {
    StartCoroutine(DownloadMp3Data(song));
}

TimedTask RemoteFilesData::DownloadMp3Data(std::string song) {
    std::string url = RemotePath(song);
    Log::Line("RemoteFilesData.DownloadMp3Data song:" + song + " at " + url);
    auto req = WebRequest::Get(url, SongOptions());
    // A later download replaces this member, but the local req still refers to this song's own
    // request, so each coroutine stores its own file.
    webRequest = req;
    const WebRequest* pending = req.get();
    WaitUntil done{[pending] { return pending->isDone(); }};
    co_await done;
    if (req->ok()) {
        SaveFileFrom(req->savedFile(), song);
        req->TakeSavedFile();
    } else if (req->saveFailed()) {
        SongSaved(song, false, req->error());
    }
}

TimedTask RemoteFilesData::IECopyFileStreaming(std::string fileName) {
    const std::string prefix = "Velkaron RemoteFilesData.IECopyFileStreaming fileName:";
    Log::Line(prefix + fileName);
    // This request is not put into webRequest, so GetProgress and GetError go on describing the
    // latest download from the server.
    auto req = WebRequest::Get(StreamingURL() + UrlEncode(fileName), SongOptions());
    const WebRequest* pending = req.get();
    WaitUntil done{[pending] { return pending->isDone(); }};
    co_await done;
    if (!req->ok()) {
        Log::Line(prefix + fileName + " Error: " + req->error());
        if (req->saveFailed()) SongSaved(fileName, false, req->error());
    } else {
        Log::Line(prefix + fileName + " Success!");
        SaveFileFrom(req->savedFile(), fileName);
        req->TakeSavedFile();
    }
    // A copy that could not be saved (full disk) leaves the packaged song, which plays where it is;
    // the player is told about the disk, not about a download.
    if (currentFileStatus == FILE_DATA_STATUS::ERROR && !Files::Exists(LocalPath(fileName)))
        currentFileStatus = FILE_DATA_STATUS::READY;
}

float RemoteFilesData::GetProgress() const {
    return webRequest ? webRequest->downloadProgress() : 0.f;
}

std::optional<std::string> RemoteFilesData::GetError() const {
    // A request still running also gives none, so the lack of an error is not proof of success.
    if (!webRequest || !webRequest->isDone() || webRequest->ok()) return std::nullopt;
    std::string e = webRequest->error();
    // A failure without a text of its own is described by its response code, for example "HTTP
    // 404".
    if (e.empty()) e = "HTTP " + std::to_string(webRequest->responseCode());
    return e;
}
