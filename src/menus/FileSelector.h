#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/PopupUI.h"
#include "platform/scene/TimedTask.h"

class Item;
class RectTransform;
class SceneObject;
class UiScrollView;
class UiText;

// One row of the file selector: a folder to enter or an mp3 file to add.
class FileSelectorItem : public Component {
public:
    enum class ITEM_TYPE : int { FILE = 0, FOLDER = 1 };

    std::string title;
    std::string path;
    ITEM_TYPE type = ITEM_TYPE::FILE;
    UiText* titleText = nullptr;
    UiText* pathText = nullptr;  // optional second line (the storage roots show where they are)
    SceneObject* addButton = nullptr;  // folder rows, developers only
    std::size_t index = 0;  // the listing's entry this row shows now

    void SetValues(const std::string& rowTitle, const std::string& rowPath, ITEM_TYPE rowType);
    void Item_Click();
    void Add_Click();
};

// The file browser that adds the player's own mp3 files: the storage roots, then folders and mp3
// files, one folder up at a time; remembers the folder shown last. A file asks for confirmation,
// is paid for, listened to for its tempo and first beat, and goes to the player's songs.
class FileSelector : public PopupUI {
public:
    static inline FileSelector* instance = nullptr;
    static inline const std::string kCurrentFolder = "CurrentFolder";
    // Settings key: 0 turns listening for the tempo of added songs off (they get 100 BPM, 0 s).
    static inline const std::string kDetectTempo = "DetectTempo";

    using RowTemplate = std::function<FileSelectorItem*(SceneObject* parent)>;
    RowTemplate itemFile, itemFolder;
    SceneObject* upButton = nullptr;
    SceneObject* confirmObj = nullptr;  // children "Text" and "Buttons"
    RectTransform* container = nullptr;
    UiScrollView* scrollView = nullptr;
    UiText* folderText = nullptr;  // optional: the folder shown now
    std::vector<FileSelectorItem*> buttonList;  // the rows built now: those in view and a few around
    std::vector<std::string> mainFolder;
    std::optional<std::string> currentFolder;
    float positionY = 0;
    std::shared_ptr<Item> song;

    static constexpr float kRowPitch = 100;
    static constexpr float kTail = 300;
    static constexpr float kFirstRow = -98;  // rows start under the up button
    static constexpr int kRowsAround = 3;    // built beyond each edge of the view

    // What the folder shown holds, row by row; only the rows in view are built.
    struct Entry {
        std::string name, path, subtitle;
        FileSelectorItem::ITEM_TYPE type = FileSelectorItem::ITEM_TYPE::FILE;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // Builds the rows the view shows now (and a few around), reusing those scrolled away.
    void ShowRowsInView();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Close() override;
    // Back on the add question answers no and keeps the browser (the video watched for this add
    // stays good).
    void Back() override;

    void BuildView();
    void Up_Click();
    void OpenFolder(const std::string& folder);
    void ImportConfirm(std::shared_ptr<Item> record);
    void Confirm_Yes();
    void Confirm_No();
    // Developers: every mp3 of a folder and its direct subfolders, in place of all songs.
    void ImportFolder(const std::string& folder);

    bool importing() const { return importing_; }
    static bool DetectTempoIsOn();
    static void SetDetectTempo(bool on);

private:
    void AddRow(const std::string& name, const std::string& path, FileSelectorItem::ITEM_TYPE type,
                const std::string& subtitle = "");
    void ClearRows();
    void FillRow(FileSelectorItem& row, std::size_t index);
    float RowTop(std::size_t index) const { return firstRowY_ + kRowPitch * static_cast<float>(index); }
    void SetCurrentFolder(std::optional<std::string> folder);
    bool IsRoot(const std::string& folder) const;
    void ShowConfirmText(const std::string& text, bool buttons);
    TimedTask ImportTask(std::shared_ptr<Item> record, int buttonType);
    // A file that does not play: the message says why, nothing is paid or added.
    void RefuseImport(const Item& record, const std::string& reason);
    bool importing_ = false;
    std::vector<Entry> entries_;
    float firstRowY_ = 0;                          // positionY of the first entry
    std::vector<FileSelectorItem*> spare_[2];      // rows out of use, by ITEM_TYPE
    bool scrollHooked_ = false;
};
