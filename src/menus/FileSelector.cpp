/*
 * Lets the player browse folders and add a song file to the game's list. BuildView turns the
 * current folder into light entries, and ShowRowsInView gives real rows only to those near the
 * viewport, reusing rows from a spare pool as the content scrolls. A click on a file leads through
 * ImportConfirm and Confirm_Yes to ImportTask, which checks the file over several frames before
 * anything is paid or listed. While importing_ is set, navigation, closing and further imports are
 * refused, so each way out of the task has to clear it. No current folder means the list of
 * storage roots.
 */
#include "menus/FileSelector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio/SongLoad.h"
#include "audio/SuperpoweredSDK.h"
#include "content/Item.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/FolderListing.h"
#include "menus/SongItem.h"
#include "menus/SongList.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/audio/SongDecoder.h"
#include "platform/audio/TempoDetector.h"
#include "platform/core/EventLog.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "services/AnalyticHelper.h"
#include "services/z7k/Z7KCoreManager.h"

namespace fs = std::filesystem;

namespace {
// A path for a label of that width: whole when it fits at the label's smallest size, else its
// first folder, "…" and as much of its end as fits (the end names the folder).
std::string FitPath(const UiText& label, const std::string& path, float width) {
    // A separate label does the measuring, so the visible one keeps its text and size while
    // candidates are tried.
    UiText probe;
    probe.bold = label.bold;
    probe.fontSize = label.bestFit ? label.minSize : label.fontSize;
    auto fits = [&](const std::string& t) {
        probe.text = t;
        return probe.PreferredSize().x <= width;
    };
    if (width <= 0 || fits(path)) return path;
    const std::size_t cut = path.find('/', 1);
    // "/home/user/Music" has the head "/home". With no second slash, or one beyond position 24,
    // the head is dropped, as it would leave too little room for the end.
    const std::string head = cut == std::string::npos || cut > 24 ? "" : path.substr(0, cut);
    const std::string dots = "/\xE2\x80\xA6";  // "/…"
    // Shortens the tail from the left until it fits: "/home/…user/Music", then "/home/…ser/Music",
    // and so on. The first that fits keeps the most text.
    for (std::size_t from = head.size() + 1; from < path.size(); ++from) {
        // UTF-8 continuation bytes are skipped, as a tail starting on one would be invalid text.
        if ((static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) continue;  // inside a character
        const std::string t = head + dots + path.substr(from);
        if (fits(t)) return t;
    }
    return head + dots;
}
}  // namespace

// --- rows

void FileSelectorItem::SetValues(const std::string& rowTitle, const std::string& rowPath, ITEM_TYPE rowType) {
    title = rowTitle;
    path = rowPath;
    type = rowType;
    if (titleText) titleText->SetText(title);
    // Adding a whole folder is a debug feature, and ImportFolder tests the same flag again.
    if (addButton) addButton->SetActive(type == ITEM_TYPE::FOLDER && Configuration::instance && Configuration::instance->isDebug);
}

void FileSelectorItem::Item_Click() {
    Util::PlayButtonSound();
    FileSelector* selector = FileSelector::instance;
    if (!selector || selector->importing()) return;
    if (type == ITEM_TYPE::FOLDER) {
        selector->OpenFolder(path);
        return;
    }
    // The 100 BPM and start 0 are placeholders; ImportTask sets the tempo before the record is
    // listed.
    selector->ImportConfirm(std::make_shared<Item>(path, title, 100.0f, 0.0f, 0, "OPEN", 0));
}

void FileSelectorItem::Add_Click() {
    Util::PlayButtonSound();
    if (FileSelector::instance && type == ITEM_TYPE::FOLDER) FileSelector::instance->ImportFolder(path);
}

// --- the selector

bool FileSelector::DetectTempoIsOn() {
    // Detection counts as on until the player has switched it off, as a missing key reads as 1.
    return SettingsStore::GetInt(kDetectTempo, 1) != 0;
}

void FileSelector::SetDetectTempo(bool on) {
    SettingsStore::SetInt(kDetectTempo, on ? 1 : 0);
}

void FileSelector::Awake() {
    if (instance && instance != this) {
        // One selector at a time.
        gameObject()->SetActive(false);
        SceneObject::Destroy(gameObject());
        return;
    }
    instance = this;
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::SELECT_LOCALSONG, true);
}

void FileSelector::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here; the test keeps it from clearing the
    // first selector's pointer.
    if (instance == this) instance = nullptr;
    if (SongList::instance && SongList::instance->fileSelector == gameObject()) SongList::instance->fileSelector = nullptr;
}

void FileSelector::Close() {
    if (importing_) return;  // the song being added finishes first
    PopupUI::Close();
}

// Steps back one level at a time: an open question is dismissed first, and the next call closes
// the popup. During an import it reaches Close, which refuses.
void FileSelector::Back() {
    if (confirmObj && confirmObj->activeSelf() && !importing_)
        Confirm_No();
    else
        Close();
}

void FileSelector::Start() {
    Util::UpdateBannerContent(window() ? window() : gameObject());
    if (auto stored = SettingsStore::GetString(kCurrentFolder, ""); !stored.empty()) {
        // The error_code form does not throw, so a stored folder that is gone or unreadable is
        // simply forgotten and browsing starts from the roots.
        std::error_code ec;
        if (fs::is_directory(stored, ec))
            currentFolder = stored;
        else
            SettingsStore::DeleteKey(kCurrentFolder);
    }
    // A deployment may name a music folder to offer first; else the user's XDG music folder.
    mainFolder = FolderListing::StorageRoots(DeploySettings::GetString("MusicFolder", ""));
    std::string joined;
    for (const auto& r : mainFolder) joined += (joined.empty() ? "" : ";") + r;
    Log::Line("Velkaron FileSelector.Start androidExternalStoragePath:" + FolderListing::ValidUtf8(joined));
    // The short notice says which root is which, in the rows' own titles.
    std::string notice;
    // Numbered by position in mainFolder, as BuildView does, so the numbers match the rows even
    // when an unreadable root gets no row.
    for (std::size_t i = 0; i < mainFolder.size(); ++i)
        notice += (i ? "\n" : "") + ("Storage " + std::to_string(i) + ": ") + FolderListing::ValidUtf8(mainFolder[i]);
    if (auto* core = com::Z7K::MobileThird::Z7KCoreManager::instance; core && !notice.empty()) core->Toast(notice, true);
    if (confirmObj) confirmObj->SetActive(false);
    BuildView();
}

// Compares exact text, so the same folder spelled with a trailing slash would not count as a root.
bool FileSelector::IsRoot(const std::string& folder) const {
    for (const auto& r : mainFolder)
        if (r == folder) return true;
    return false;
}

// Keeps the stored setting in step with currentFolder, so the next opening resumes there. Change
// the folder through here, not directly.
void FileSelector::SetCurrentFolder(std::optional<std::string> folder) {
    currentFolder = std::move(folder);
    if (currentFolder)
        SettingsStore::SetString(kCurrentFolder, *currentFolder);
    else
        SettingsStore::DeleteKey(kCurrentFolder);
}

void FileSelector::ClearRows() {
    // Kept for the next folder: building rows is what a big folder cannot afford.
    for (auto* row : buttonList) {
        row->gameObject()->SetActive(false);
        // Pooled by type because folder and file rows are made from different templates and cannot
        // stand in for each other.
        spare_[static_cast<int>(row->type)].push_back(row);
    }
    buttonList.clear();
    entries_.clear();
}

// Records an entry only; no row object is made here. The first entry's position is remembered
// because the list starts at a different height with and without the up button.
void FileSelector::AddRow(const std::string& name, const std::string& path, FileSelectorItem::ITEM_TYPE type,
                          const std::string& subtitle) {
    if (entries_.empty()) firstRowY_ = positionY;
    entries_.push_back({name, path, subtitle, type});
    positionY += kRowPitch;
}

// Rewrites everything that depends on the entry, since a row from the pool still carries its
// previous name, texts and position.
void FileSelector::FillRow(FileSelectorItem& row, std::size_t index) {
    const Entry& e = entries_[index];
    row.index = index;
    row.gameObject()->SetName(e.name);  // scripted clicks find a row by its file or folder name
    row.SetValues(Util::FileNameToTitle(e.name), e.path, e.type);
    if (row.pathText) {
        const auto* box = row.pathText->gameObject()->GetComponent<RectTransform>();
        row.pathText->SetText(e.subtitle.empty() ? "" : FitPath(*row.pathText, e.subtitle, box ? box->sizeDelta.x : 0));
        row.pathText->gameObject()->SetActive(!e.subtitle.empty());
    }
    if (auto* r = row.gameObject()->GetComponent<RectTransform>()) r->anchoredPosition = {0, kFirstRow - RowTop(index)};
    row.gameObject()->SetActive(true);
}

// Runs on each scroll change as well as after a rebuild. Rows that still show a wanted entry stay
// untouched, the others go to the pool, and the gaps are filled from the pool before new rows are
// made. The number of rows thus follows the viewport's height, not the folder's size.
void FileSelector::ShowRowsInView() {
    if (!container) return;
    // The rows whose boxes meet the viewport, plus a few each side for the focus ring's next step.
    const float scroll = container->anchoredPosition.y;
    float view = scrollView && scrollView->viewport ? scrollView->viewport->rect().h : 0;
    // A viewport without a height would ask for hardly any rows, so a fixed height stands in for
    // it.
    if (view <= 0) view = 1060;
    const auto rowAt = [&](float y) {  // the first entry whose top is at or below y from the content's top
        // Turns a distance down the content into a fractional entry index. In the list of roots
        // firstRowY_ equals kFirstRow, so a scroll of two row pitches gives 2.
        return (y - (firstRowY_ - kFirstRow)) / kRowPitch;
    };
    const long count = static_cast<long>(entries_.size());
    long first = static_cast<long>(std::floor(rowAt(scroll))) - kRowsAround;
    long last = static_cast<long>(std::ceil(rowAt(scroll + view))) + kRowsAround;  // exclusive
    // Scrolling past either end can put the range outside the list. Clamping last against first
    // leaves it empty at worst, never reversed.
    first = std::clamp(first, 0L, count);
    last = std::clamp(last, first, count);
    // The last entry stays built too: the focus ring wraps from the top button to it, as when
    // every row was there.
    std::vector<std::size_t> wanted;
    for (long i = first; i < last; ++i) wanted.push_back(static_cast<std::size_t>(i));
    if (count > 0 && last < count) wanted.push_back(static_cast<std::size_t>(count - 1));
    auto isWanted = [&](std::size_t i) {
        return (static_cast<long>(i) >= first && static_cast<long>(i) < last) ||
               (last < count && static_cast<long>(i) == count - 1);
    };
    std::vector<FileSelectorItem*> kept;
    std::vector<bool> built(wanted.size(), false);
    // Finds an entry's place in wanted. With first 3 and last 9, entry 5 is at 2, and the extra
    // final entry is at 6, the end of the list.
    auto slot = [&](std::size_t i) {
        return static_cast<long>(i) < last ? static_cast<std::size_t>(static_cast<long>(i) - first) : wanted.size() - 1;
    };
    for (auto* row : buttonList) {
        // The built test keeps two rows from showing one entry, and the type test keeps a file row
        // from standing in for a folder.
        if (row->index < entries_.size() && isWanted(row->index) && !built[slot(row->index)] &&
            row->type == entries_[row->index].type) {
            built[slot(row->index)] = true;
            kept.push_back(row);
        } else {
            row->gameObject()->SetActive(false);
            spare_[static_cast<int>(row->type)].push_back(row);
        }
    }
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (built[k]) continue;
        const std::size_t i = wanted[k];
        const auto type = entries_[i].type;
        auto& spare = spare_[static_cast<int>(type)];
        FileSelectorItem* row = nullptr;
        if (!spare.empty()) {
            row = spare.back();
            spare.pop_back();
        } else {
            const RowTemplate& make = type == FileSelectorItem::ITEM_TYPE::FOLDER ? itemFolder : itemFile;
            if (make) row = make(container->gameObject());
            // Without a template for this type the entry stays without a row and the others are
            // still shown.
            if (!row) continue;
        }
        FillRow(*row, i);
        kept.push_back(row);
    }
    // Refilled rows were appended after the kept ones, so sorting brings buttonList back to the
    // order on screen.
    std::sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return a->index < b->index; });
    buttonList = std::move(kept);
}

void FileSelector::OpenFolder(const std::string& folder) {
    SetCurrentFolder(folder);
    BuildView();
}

void FileSelector::BuildView() {
    // BuildView runs for each folder opened, so the flag keeps the handler from being connected
    // again and again.
    if (scrollView && !scrollHooked_) {
        // Wheel, drag, glide and the focus ring all move the content through the scroll view.
        scrollHooked_ = true;
        scrollView->onValueChanged.Connect([this](Vector2) { ShowRowsInView(); });
    }
    // Back to the top before the rows are chosen, as ShowRowsInView reads this position; a
    // leftover glide would move the new list.
    if (container) container->anchoredPosition = {0, 0};
    if (scrollView) scrollView->StopMovement();
    positionY = 0;
    if (!currentFolder) {
        if (upButton) upButton->SetActive(false);
        positionY = kFirstRow;  // the roots use the up button's room too
    } else if (upButton) {
        upButton->SetActive(true);
    }
    ClearRows();
    // A single root is opened directly instead of being listed alone. This comes after the up
    // button was hidden and positionY set, so that root shows without the button and its rows use
    // the free space.
    if (!currentFolder && mainFolder.size() == 1) SetCurrentFolder(mainFolder.front());
    if (folderText) folderText->SetText(currentFolder ? FolderListing::ValidUtf8(*currentFolder) : "");

    if (!currentFolder) {
        for (std::size_t i = 0; i < mainFolder.size(); ++i)
            if (Util::CanReadDirectory(mainFolder[i]))
                AddRow("Storage " + std::to_string(i), mainFolder[i], FileSelectorItem::ITEM_TYPE::FOLDER,
                       FolderListing::ValidUtf8(mainFolder[i]));
        if (container) container->sizeDelta.y = positionY + kTail;
        ShowRowsInView();
        return;
    }
    std::error_code ec;
    if (!fs::is_directory(*currentFolder, ec)) {
        Util::ShowMessage(LocalizationManager::Get("FAILED_LOAD_FOLDER") + FolderListing::ValidUtf8(*currentFolder), 0);
        return;
    }
    try {
        // At the top of the file system only the folders named sdcard or storage are listed, in
        // upper or lower case; files are not held to this.
        const bool top = *currentFolder == "/" || *currentFolder == "\\";
        RemoteFilesData* files = RemoteFilesData::instance;
        for (const auto& e : FolderListing::List(*currentFolder)) {
            if (e.folder) {
                if (top) {
                    std::string lower = e.name;
                    // The cast to unsigned char matters: tolower is undefined for the negative
                    // values that non-ASCII bytes may have as char.
                    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    if (lower != "sdcard" && lower != "storage") continue;
                }
                AddRow(e.name, e.path, FileSelectorItem::ITEM_TYPE::FOLDER);
            } else if (!files || !files->IsLocalSong(e.path)) {
                // Songs already added are left out, so they cannot be chosen twice from here.
                AddRow(e.name, e.path, FileSelectorItem::ITEM_TYPE::FILE);
            }
        }
    } catch (const fs::filesystem_error& e) {
        // After a listing error the code goes on to size the content and show whatever entries
        // were added.
        Log::Line("FileSelector.BuildView ex:" + FolderListing::ValidUtf8(e.what()));
        Util::ShowMessage(FolderListing::ValidUtf8(e.code().message() + ": " + *currentFolder), 0);
    }
    if (container) container->sizeDelta.y = positionY + kTail;
    ShowRowsInView();
}

void FileSelector::Up_Click() {
    Util::PlayButtonSound();
    if (importing_ || !currentFolder) return;
    if (IsRoot(*currentFolder)) {
        SetCurrentFolder(std::nullopt);
        BuildView();
        return;
    }
    // A missing, unreadable or root parent leads to the roots' view. With a single root, BuildView
    // then opens that root itself; with several, their list appears.
    auto parent = Util::GetParentFolder(*currentFolder);
    if (parent && Util::CanReadDirectory(*parent) && !IsRoot(*parent))
        SetCurrentFolder(*parent);
    else
        SetCurrentFolder(std::nullopt);
    BuildView();
}

// One panel serves the question, the progress and the success message; the buttons are shown only
// when there is something to answer.
void FileSelector::ShowConfirmText(const std::string& text, bool buttons) {
    if (!confirmObj) return;
    confirmObj->SetActive(true);
    if (SceneObject* t = confirmObj->Find("Text"))
        if (auto* label = t->GetComponent<UiText>()) label->SetText(text);
    if (SceneObject* b = confirmObj->Find("Buttons")) b->SetActive(buttons);
}

void FileSelector::ImportConfirm(std::shared_ptr<Item> record) {
    Util::PlayButtonSound();
    // Held until the answer: Confirm_Yes imports whatever record was stored here last.
    song = std::move(record);
    if (!song) return;
    // The title the file's tags give, else the file-name title the row shows.
    if (auto tagged = SongDecoder::Title(song->path)) song->name = Util::ShortTitle(*tagged);
    ShowConfirmText(LocalizationManager::Get("ASK_IMPORT") + "\n<color='#00E031'>" + song->name + "</color>", true);
}

void FileSelector::Confirm_No() {
    Util::PlayButtonSound();
    if (importing_) return;
    if (confirmObj) confirmObj->SetActive(false);
}

void FileSelector::Confirm_Yes() {
    Util::PlayButtonSound();
    if (importing_ || !song) return;
    const int buttonType = SongList::instance ? SongList::instance->buttonType : 1;
    if (buttonType == 3) {
        // The balance may have dropped since the offer was made: nothing is paid or added then.
        const int have = CoreData::instance ? CoreData::instance->GetDiamonds() : 0;
        if (have < SongList::localItemPrice) {
            if (confirmObj) confirmObj->SetActive(false);
            Util::ShowNeedMore(SongList::localItemPrice - have);
            return;
        }
    }
    AnalyticHelper::LocalSongAdd(buttonType);
    ShowConfirmText(LocalizationManager::Get("IMPORTING"), false);
    // Set before the task starts, so a second press finds the import already under way.
    importing_ = true;
    StartCoroutine(ImportTask(song, buttonType));
}

// Holds its own shared pointer, so the record outlives the frames between steps even if song is
// replaced. Tempo, payment and listing follow only after the load has finished without failing.
TimedTask FileSelector::ImportTask(std::shared_ptr<Item> record, int buttonType) {
    // Gives up one frame so that the importing text can appear before the work begins.
    co_await NextFrame{};
    auto bpm = SuperpoweredSDK::GetBPM(record->path);  // the fixed 100 BPM from the start
    // Listened to for its beat, or only decoded once: a file that does not play is not added.
    const bool listen = DetectTempoIsOn();
    SongLoad load = SongLoad::Import(record->path, listen);
    const std::string importing = LocalizationManager::Get("IMPORTING");
    int shown = -1;
    // One step of the load per frame keeps the screen alive. The text is set only when the whole
    // percentage changes: 0.426 and 0.429 both show 42%.
    for (;;) {
        load.Step();
        if (load.Done()) break;
        if (listen) {
            const int percent = static_cast<int>(load.Progress() * 100);
            if (percent != shown) {
                shown = percent;
                ShowConfirmText(importing + "\n" + std::to_string(percent) + "%", false);
            }
        }
        co_await NextFrame{};
    }
    if (load.stage() == SongLoad::Stage::Failed) {
        RefuseImport(*record, load.error());
        co_return;
    }
    if (const TempoDetector::Result* heard = load.tempo()) {
        char line[160];
        if (heard->found) {
            // Only a steady beat replaces the starting values; otherwise the song keeps the fixed
            // tempo.
            bpm = {heard->bpm, heard->firstBeat};
            std::snprintf(line, sizeof line, "FileSelector.Import bpm:%.3f start:%.4f confidence:%.2f", heard->bpm,
                          heard->firstBeat, heard->confidence);
        } else {
            std::snprintf(line, sizeof line, "FileSelector.Import bpm:%.0f start:%.0f no steady beat found (%s)",
                          bpm[0], bpm[1], heard->reason.c_str());
        }
        Log::Line(line);
    }
    record->UpdateBPM(bpm[0], bpm[1]);
    // Paid for when the song is really added: a game closed while listening loses nothing.
    if (buttonType == 1 && Configuration::instance) Configuration::instance->SetFreeAddSongOff();
    if (buttonType == 3) TopBar::UpdateDiamond(-SongList::localItemPrice, Income_Type::NONE);
    if (RemoteFilesData::instance && !RemoteFilesData::instance->AddSongLocal(record))
        Log::Line("FileSelector.Import ex:already listed " + FolderListing::ValidUtf8(record->path));
    if (SongList::instance) SongList::instance->BuildListNew();
    co_await NextFrame{};
    ShowConfirmText(LocalizationManager::Get("SUCCESSFULLY"), false);
    co_await WaitRealSeconds{0.5f};
    // Has to come before Close, which returns without doing anything while the flag is set.
    importing_ = false;
    Close();
}

void FileSelector::RefuseImport(const Item& record, const std::string& reason) {
    // Not a song the game can play: nothing is paid or added, another file may be chosen.
    Log::Line("FileSelector.Import ex:" + reason + " " + FolderListing::ValidUtf8(record.path));
    importing_ = false;
    if (confirmObj) confirmObj->SetActive(false);
    // Also the answer for NotAudio, whose case below leaves the key as it is.
    const char* key = "SONG_NOT_AUDIO";
    switch (SongDecoder::TroubleOf(reason)) {
        case SongDecoder::Trouble::Damaged: key = "SONG_DAMAGED"; break;
        case SongDecoder::Trouble::TooLong: key = "SONG_TOO_LONG"; break;
        case SongDecoder::Trouble::Unreadable: key = "CANT_LOAD_SONG"; break;
        case SongDecoder::Trouble::NotAudio: break;
    }
    std::string name = record.path;
    // Shows the file's name without its folders; a path without a slash is shown whole.
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    Util::ShowMessage(LocalizationManager::Get(key) + "\n" + FolderListing::ValidUtf8(name), 0);
    EventLog::Write("message", {{"key", key}});
}

// Replaces the song lists instead of adding to them: the rows and both record lists are emptied
// before the folder is read. It takes song files in the folder and one level of subfolders, with
// no tempo detection and no payment.
void FileSelector::ImportFolder(const std::string& folder) {
    if (!Configuration::instance || !Configuration::instance->isDebug || importing_) return;
    RemoteFilesData* files = RemoteFilesData::instance;
    if (!files) return;
    if (SongList* list = SongList::instance) {
        // The maps hold pointers to the rows, so they are cleared together with the rows'
        // destruction and before the list is built anew.
        for (auto* map : {&list->items, &list->localItems}) {
            for (auto& [path, row] : *map) SceneObject::Destroy(row->gameObject());
            map->clear();
        }
    }
    files->songList.Clear();
    files->localSongList.Clear();
    auto addAll = [&](const fs::path& dir) {
        std::error_code ec;
        // Opening and advancing report errors through ec instead of throwing, so an unreadable
        // folder ends its own loop and the rest of the import goes on.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const auto dot = name.rfind('.');
            std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::error_code fe;
            if (SongDecoder::HasSongExtension(name) && fs::is_regular_file(it->path(), fe))
                files->AddSongLocal(std::make_shared<Item>(it->path().string(), FolderListing::ValidUtf8(name), 100.0f,
                                                           0.0f, 0, "OPEN", 0));
        }
    };
    addAll(folder);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code de;
        if (fs::is_directory(it->path(), de)) addAll(it->path());
    }
    if (SongList::instance) SongList::instance->BuildListNew();
    Close();
}
