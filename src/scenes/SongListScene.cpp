/*
 * Builds the song list panel of the home scene, the row templates it shows, and the popups for
 * unlocking a song, viewing its details and picking files. The icons are drawn in code on first
 * use and kept in function statics. BuildSongList creates the panel and its fixed parts and stores
 * the row functions in SongList, which calls them when it needs a row of that kind. Each row
 * starts from RowBase, which wires the taps to its SongItem, and then adds what its kind needs.
 * The rows leave here without song data: texts are blank or placeholders, and optional parts start
 * hidden.
 */
#include "scenes/SongListScene.h"

#include <cmath>

#include "content/LocalizedText.h"
#include "menus/DiskAnim.h"
#include "menus/FileSelector.h"
#include "menus/HomeManager.h"
#include "menus/PopupTemplates.h"
#include "menus/SongDetails.h"
#include "menus/SongItem.h"
#include "menus/SongList.h"
#include "menus/UnlockPushSong.h"
#include "menus/Util.h"
#include "platform/render/Picture.h"
#include "platform/render/PictureCache.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "scenes/ShellStyle.h"
#include "scenes/UiArt.h"

namespace {
using F = UiFactory;
using S = ShellStyle;
using P = UiPainter;

// Size shared by song rows, the add buttons and the invisible first-row element; the offsets
// inside the rows below are worked out for this width.
constexpr float kRowW = 640, kRowH = 96;
constexpr int kSlide = static_cast<int>(PopUpAnimate::SLIDEDOWN);

// --- art of the list (drawn once)

UiSpritePtr Icon128(const std::string& key, const std::function<void(Picture&)>& draw) {
    // The "songlist." prefix keeps these keys apart from other users of the cache. A key has to be
    // unique to its drawing, since the cache knows a picture only by its key: two icons sharing
    // one could end up with the same picture.
    return UiSprite::Make(PictureCache::Get("songlist." + key, [&] {
                              auto pic = std::make_shared<Picture>(128, 128);
                              draw(*pic);
                              return pic;
                          }),
                          {}, 2);
}

// A camera: a rounded body, and a lens that widens to the right. The static keeps one sprite for
// the whole run, so later calls hand out the same one; the other icon functions work the same way.
UiSpritePtr VideoIcon() {
    static UiSpritePtr s = Icon128("video", [](Picture& p) {
        P::Fill(p, P::RoundRect(10, 34, 78, 60, 14), UiArt::kWhite);
        P::Fill(p, P::Polygon({{84, 64}, {118, 40}, {118, 88}}), UiArt::kWhite);
        // Purple like the pills and the button this icon is placed on, so the play triangle looks
        // like a hole in the white body. On another background it would show as a purple triangle.
        P::Fill(p, P::Polygon({{38, 48}, {38, 80}, {62, 64}}), UiArt::kPurple);
    });
    return s;
}

UiSpritePtr FolderIcon() {
    static UiSpritePtr s = Icon128("folder", [](Picture& p) {
        const Color back = Color::FromRGBA8(0xF5, 0xB7, 0x2E), front = UiArt::kYellow;
        // Painting order matters. The back, a tab joined to a body, goes first; the front then
        // covers everything from y = 46 down, so only the tab and a strip 14 high remain visible.
        // The pale line across the front comes last.
        P::Fill(p, P::Union(P::RoundRect(10, 22, 46, 24, 8), P::RoundRect(10, 32, 108, 74, 10)), back);
        P::Fill(p, P::RoundRect(10, 46, 108, 64, 10), front);
        P::Fill(p, P::RoundRect(18, 52, 92, 8, 4), {1, 1, 1, 0.45f});
    });
    return s;
}

UiSpritePtr NoteIcon() {
    static UiSpritePtr s = Icon128("note", [](Picture& p) {
        const Color c = UiArt::kPink;
        // Two round heads, two stems on their right sides, and a slanted beam joining the stems.
        // The shapes overlap in one opaque colour, so they merge into a single note.
        P::Fill(p, P::Circle(40, 94, 20), c);
        P::Fill(p, P::Circle(92, 82, 20), c);
        P::Fill(p, P::RoundRect(50, 22, 12, 74, 4), c);
        P::Fill(p, P::RoundRect(102, 16, 12, 68, 4), c);
        P::Fill(p, P::Polygon({{50, 22}, {114, 10}, {114, 34}, {50, 46}}), c);
    });
    return s;
}

UiSpritePtr UpIcon() {
    static UiSpritePtr s = Icon128("up", [](Picture& p) {
        // Picture coordinates grow downward, unlike the layout positions: the arrow's tip is at y
        // = 18 and the foot of its shaft at y = 110.
        P::Fill(p, P::Polygon({{64, 18}, {112, 70}, {82, 70}, {82, 110}, {46, 110}, {46, 70}, {16, 70}}),
                UiArt::kWhite);
    });
    return s;
}

UiSpritePtr CrossIcon() {
    static UiSpritePtr s = Icon128("cross", [](Picture& p) {
        // Two crossing diagonal bars, joined first so they are filled as one shape.
        P::Fill(p, P::Union(P::Polygon({{30, 20}, {108, 98}, {98, 108}, {20, 30}}),
                            P::Polygon({{98, 20}, {108, 30}, {30, 108}, {20, 98}})),
                UiArt::kWhite);
    });
    return s;
}

UiSpritePtr DotsIcon() {
    static UiSpritePtr s = Icon128("dots", [](Picture& p) {
        // The dots are centred at x = 28, 64 and 100, evenly about the middle of the 128 wide
        // picture.
        for (int i = 0; i < 3; ++i) P::Fill(p, P::Circle(28.0f + i * 36.0f, 64, 12), UiArt::kWhite);
    });
    return s;
}

UiSpritePtr Ring() {
    static UiSpritePtr s = Icon128("ring", [](Picture& p) {
        // A faint full ring with its right half (x from 64) painted solid on top. The uneven
        // halves are what make a turn of the ring visible; an even ring would seem to stand still.
        P::Fill(p, P::Ring(64, 64, 44, 58), {1, 1, 1, 0.35f});
        P::Fill(p, P::Intersect(P::Ring(64, 64, 44, 58), P::RoundRect(64, 0, 64, 64, 0)), UiArt::kWhite);
    });
    return s;
}

// One turn of the disk's shine, in twelve steps.
const std::vector<UiSpritePtr>& ShineFrames() {
    // The lambda is called on the spot, so the frames are built once, on the first call, and later
    // calls return the same vector.
    static std::vector<UiSpritePtr> frames = [] {
        std::vector<UiSpritePtr> out;
        for (int i = 0; i < 12; ++i) {
            // Steps of a twelfth of a turn, about 0.52 radians. The wedges are 0.6 wide, so
            // neighbouring frames overlap slightly and the shine moves without gaps.
            const float a = 6.2831853f * static_cast<float>(i) / 12.0f;
            // The angle is captured by value, so each frame's drawing keeps its own. The number in
            // the key is needed too, or the frames would share one cache entry.
            out.push_back(Icon128("shine" + std::to_string(i), [a](Picture& p) {
                auto wedge = [&](float from, float to) {
                    // The points lie 90 from the centre, well outside the disc's radius of 62, so
                    // the straight outer edges are cut away by the ring and the shine ends in a
                    // clean arc. The middle point keeps those edges far enough out.
                    return P::Polygon({{64, 64},
                                       {64 + 90 * std::cos(from), 64 + 90 * std::sin(from)},
                                       {64 + 90 * std::cos((from + to) / 2), 64 + 90 * std::sin((from + to) / 2)},
                                       {64 + 90 * std::cos(to), 64 + 90 * std::sin(to)}});
                };
                auto disc = P::Ring(64, 64, 20, 62);
                P::Fill(p, P::Intersect(disc, wedge(a, a + 0.6f)), {1, 1, 1, 0.32f});
                // The opposite wedge, half a turn on, is fainter (0.2 against 0.32). With equal
                // strengths the picture would repeat after six frames instead of twelve.
                P::Fill(p, P::Intersect(disc, wedge(a + 3.1416f, a + 3.1416f + 0.6f)), {1, 1, 1, 0.2f});
            }));
        }
        return out;
    }();
    return frames;
}

// --- pieces

UiText* Text(SceneObject* parent, const std::string& name, const std::string& text, float size, Color color,
             bool bold, Vector2 anchor, Vector2 pos, Vector2 wh, TextAnchor align = TextAnchor::MiddleLeft) {
    // The position is the centre of the box, so left-aligned text starts at pos.x - wh.x / 2. The
    // text goes in as given; callers that want it translated add a LocalizedText themselves. It
    // stays on one line, and bestFit is there for long titles.
    UiText* t = F::Text(parent, name, text, size, color, bold);
    F::Rt(t)->SetPoint(anchor, pos, wh);
    t->alignment = align;
    t->wrap = false;
    t->bestFit = true;
    return t;
}

// A pill at the row's right end with an icon and a word (or a number).
SceneObject* Pill(SceneObject* row, const std::string& name, Color color, UiSpritePtr icon, const std::string& key,
                  const std::string& text, UiText** label = nullptr) {
    UiImage* pill = F::Image(row, name, color, UiArt::Button(color));
    // The pill is only a picture: taps pass through it to the button of the row it lies on.
    pill->raycastTarget = false;
    // Covers the strip from 12 to 144 units in from the row's right edge; whatever else sits on
    // the right of a row has to stay left of that.
    F::Rt(pill)->SetPoint({1, 0.5f}, {-78, 2}, {132, 66});
    // Taken before the move, because icon is null afterwards and the label's place still depends
    // on it. With an icon the label shifts 18 to the right and narrows to 76; without one it is
    // centred and 112 wide.
    const bool withIcon = icon != nullptr;  // icon is moved into its image below
    if (withIcon) {
        UiImage* i = F::Image(pill->gameObject(), "Icon", {1, 1, 1, 1}, std::move(icon));
        i->raycastTarget = false;
        i->preserveAspect = true;
        F::Rt(i)->SetPoint({0, 0.5f}, {28, 3}, {30, 30});
    }
    UiText* t = Text(pill->gameObject(), "Text", text, 28, {1, 1, 1, 1}, true, {0.5f, 0.5f}, {withIcon ? 18.0f : 0.0f, 3},
                     {withIcon ? 76.0f : 112.0f, 40}, TextAnchor::MiddleCenter);
    // Key and text are alternatives: a word such as "PLAY" comes through its key with the text
    // left blank, while a number such as a price has no key and is written as it is.
    if (!key.empty()) t->gameObject()->AddComponent<LocalizedText>(key);
    // Lets the caller keep the label so that its text can be changed later, as LockedRow does for
    // the price.
    if (label) *label = t;
    return pill->gameObject();
}

// The card, disk and title every row has. preview: the disk is the preview button.
SongItem* RowBase(SceneObject* parent, bool preview) {
    UiImage* card = F::Image(parent, "Row", {1, 1, 1, 0.96f}, UiArt::Card());
    RectTransform* r = F::Rt(card);
    // Anchored and pivoted at the top edge, so whoever stacks the rows can place each by its top
    // without knowing half its height.
    r->SetPoint({0.5f, 1}, {0, 0}, {kRowW, kRowH}, {0.5f, 1});
    SceneObject* row = card->gameObject();
    auto* item = row->AddComponent<SongItem>();
    item->mainButton = row->AddComponent<UiButton>();
    item->mainButton->targetGraphic = card;
    // A tap anywhere on the card that no inner button takes counts as choosing the song.
    item->mainButton->onClick.Connect([item] { item->ItemClick(); });

    RectTransform* holder = F::Element(row, "DiskHolder");
    holder->SetPoint({0, 0.5f}, {56, 0}, {82, 82});
    // Created without a sprite, since the disk picture depends on the song.
    UiImage* disk = F::Image(holder->gameObject(), "Disk", {1, 1, 1, 1});
    disk->preserveAspect = true;
    F::Rt(disk)->Stretch();
    UiImage* loading = F::Image(disk->gameObject(), "Loading", {1, 1, 1, 1}, Ring());
    F::Rt(loading)->Stretch(-4, -4, -4, -4);
    loading->raycastTarget = false;
    // Hidden at the start; it lies over the disk, 4 units larger on each side.
    loading->gameObject()->SetActive(false);
    UiImage* shine = F::Image(holder->gameObject(), "Shine", {1, 1, 1, 1}, ShineFrames()[0]);
    F::Rt(shine)->Stretch();
    shine->raycastTarget = false;
    // The animation gets its target and its own list of frames. The object starts inactive with
    // the first frame already in place, so it has a picture as soon as it is shown.
    item->diskAnim = shine->gameObject()->AddComponent<DiskAnim>();
    item->diskAnim->target = shine;
    item->diskAnim->frames = ShineFrames();
    shine->gameObject()->SetActive(false);
    if (preview) {
        // Play and Pause are made alike at the same spot on the disk, and Pause is hidden after
        // the loop so that one of them shows. Both ignore taps, which belong to the disk's button.
        for (auto [name, icon] : {std::pair{"Play", UiArt::Icon::Play}, std::pair{"Pause", UiArt::Icon::Pause}}) {
            UiImage* dot = F::Image(holder->gameObject(), name, {0.07f, 0.08f, 0.2f, 0.6f}, UiArt::Circle());
            F::Rt(dot)->SetPoint({0.5f, 0.5f}, {0, 0}, {40, 40});
            dot->raycastTarget = false;
            UiImage* i = F::Image(dot->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(icon));
            F::Rt(i)->SetPoint({0.5f, 0.5f}, {1, 0}, {24, 24});
            i->raycastTarget = false;
        }
        holder->gameObject()->Find("Pause")->SetActive(false);
        // A fully transparent picture that widens the touch area by 8 on each side, from 82 to 98
        // units, which is easier to hit on a small disk. Unlike its neighbours it keeps its
        // raycastTarget, or it would have no use.
        UiImage* hit = F::Image(holder->gameObject(), "Hit", {1, 1, 1, 0});
        F::Rt(hit)->Stretch(-8, -8, -8, -8);
        // The button sits on the holder, so the disk and the wider area both lead to it, while the
        // rest of the row still goes to the main button.
        item->previewButton = holder->gameObject()->AddComponent<UiButton>();
        item->previewButton->targetGraphic = disk;
        item->previewButton->onClick.Connect([item] { item->ItemPlaySong(); });
    } else {
        // Without a preview the disk must not catch taps, so that touching it chooses the row like
        // any other spot.
        disk->raycastTarget = false;
    }
    // The box runs from x = 290 - 165 = 125 to 455, clear of the disk, which ends at 97. It is
    // raised by 15 to leave room for a second line.
    item->nameText = Text(row, "Name", "", 32, S::kInk, true, {0, 0.5f}, {290, 15}, {330, 44});
    return item;
}

void Stars(SongItem* item) {
    SceneObject* row = item->gameObject();
    // Pointers to the item's three fields let the loop store each star in the right one.
    SceneObject** slots[] = {&item->star1, &item->star2, &item->star3};
    for (int i = 0; i < 3; ++i) {
        // The stars are centred at x = 292, 324 and 356. The dim copy always stays visible as the
        // empty slot, and the bright one, hidden at first, lies exactly over it, so earning a star
        // only takes switching an object on.
        const Vector2 at{292.0f + i * 32.0f, -20};
        UiImage* dim = F::Image(row, "StarBack" + std::to_string(i + 1), {0.25f, 0.27f, 0.45f, 0.22f},
                                UiArt::IconSprite(UiArt::Icon::Star));
        F::Rt(dim)->SetPoint({0, 0.5f}, at, {28, 28});
        dim->raycastTarget = false;
        UiImage* star = F::Image(row, "Star" + std::to_string(i + 1), {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Star));
        F::Rt(star)->SetPoint({0, 0.5f}, at, {28, 28});
        star->raycastTarget = false;
        star->gameObject()->SetActive(false);
        *slots[i] = star->gameObject();
    }
}

void BestScore(SongItem* item) {
    // Starts at x = 125 like the song's name and ends at 271, just before the first star's left
    // edge at 278.
    item->bestScoreText = Text(item->gameObject(), "BestScore", "", 24, S::kMuted, false, {0, 0.5f}, {198, -20}, {146, 34});
}

SongItem* OpenedRow(SceneObject* parent) {
    SongItem* item = RowBase(parent, true);
    BestScore(item);
    Stars(item);
    Pill(item->gameObject(), "PlayPill", UiArt::kGreen, UiArt::IconSprite(UiArt::Icon::Play), "PLAY", "");
    // The rank badge opens the song's board.
    UiImage* badge = F::Image(item->gameObject(), "RankBadge", UiArt::kBlue, UiArt::Button(UiArt::kBlue));
    // Spans 154 to 246 units from the right edge, which leaves 10 between it and the play pill.
    F::Rt(badge)->SetPoint({1, 0.5f}, {-200, 2}, {92, 58});
    // The badge has a button of its own, so it keeps its raycastTarget and a tap on it opens the
    // board instead of starting the song.
    auto* open = badge->gameObject()->AddComponent<UiButton>();
    open->targetGraphic = badge;
    open->onClick.Connect([item] { item->ShowBoard(); });
    UiImage* cup = F::Image(badge->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Trophy));
    cup->raycastTarget = false;
    cup->preserveAspect = true;
    F::Rt(cup)->SetPoint({0, 0.5f}, {24, 3}, {26, 26});
    // The dashes stand in until a rank is known. The whole badge is given to the item as
    // rankPanel, and this text can be reached through it.
    Text(badge->gameObject(), "Text", "--", 26, {1, 1, 1, 1}, true, {0.5f, 0.5f}, {14, 3}, {56, 40}, TextAnchor::MiddleCenter);
    item->rankPanel = badge->gameObject();
    return item;
}

SongItem* LockedRow(SceneObject* parent) {
    SongItem* item = RowBase(parent, true);
    UiImage* lock = F::Image(item->gameObject(), "Lock", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Lock));
    // Sits on the lower right rim of the disk.
    F::Rt(lock)->SetPoint({0, 0.5f}, {86, -26}, {34, 34});
    lock->raycastTarget = false;
    // The "0" is a placeholder; the label is stored in the item's priceText. This row gets neither
    // a best score nor stars, so those fields stay as SongItem sets them, and code that fills rows
    // of different kinds has to allow for that.
    Pill(item->gameObject(), "Price", UiArt::kOrange, UiArt::IconSprite(UiArt::Icon::Diamond), "", "0",
         &item->priceText);
    return item;
}

SongItem* VideoRow(SceneObject* parent) {
    // Like the locked row it has no score or stars; the pill tells the player that a video is the
    // price.
    SongItem* item = RowBase(parent, true);
    Pill(item->gameObject(), "Video", UiArt::kPurple, VideoIcon(), "FREE", "");
    return item;
}

SongItem* PushRow(SceneObject* parent) {
    SongItem* item = RowBase(parent, true);
    UiImage* badge = F::Image(item->gameObject(), "New", UiArt::kPink, UiArt::Pill());
    F::Rt(badge)->SetPoint({0, 0.5f}, {170, -22}, {90, 32});
    badge->raycastTarget = false;
    UiText* t = Text(badge->gameObject(), "Text", "", 20, {1, 1, 1, 1}, true, {0.5f, 0.5f}, {0, 0}, {80, 28},
                     TextAnchor::MiddleCenter);
    t->gameObject()->AddComponent<LocalizedText>("NEW");
    // The two pills occupy the same place, so only one may be active at a time. The row starts
    // with "TRY" shown and the unlock offer hidden; they are told apart by their object names.
    Pill(item->gameObject(), "TryButton", UiArt::kCyan, UiArt::IconSprite(UiArt::Icon::Play), "TRY", "");
    Pill(item->gameObject(), "VideoButton", UiArt::kPurple, VideoIcon(), "UNLOCK", "")->SetActive(false);
    return item;
}

SongItem* LocalRow(SceneObject* parent) {
    // No preview here, so touching the disk chooses the song.
    SongItem* item = RowBase(parent, false);
    BestScore(item);
    Stars(item);
    Pill(item->gameObject(), "PlayPill", UiArt::kGreen, UiArt::IconSprite(UiArt::Icon::Play), "PLAY", "");
    UiButton* details = S::IconButton(item->gameObject(), "Details", UiArt::kBlue, DotsIcon(), {1, 0.5f}, {-186, 2}, 60);
    item->detailsButton = details;
    details->onClick.Connect([item] { item->ShowDetails_Click(); });
    // The title leaves room for the details button.
    F::Rt(item->nameText)->SetPoint({0, 0.5f}, {272, 15}, {295, 44});
    return item;
}

SceneObject* AddButton(SceneObject* content, const std::string& name, Color color, UiSpritePtr icon,
                       const std::string& key, const std::string& text, SongList* list, int type) {
    UiButton* b = F::Button(content, name, UiArt::Button(UiArt::kWhite));
    // The same size and top pivot as a song row, so these buttons can be stacked together with the
    // rows.
    F::Rt(b)->SetPoint({0.5f, 1}, {0, 0}, {kRowW, kRowH}, {0.5f, 1});
    UiImage* plus = F::Image(b->gameObject(), "Plus", UiArt::kGreen, UiArt::Circle());
    F::Rt(plus)->SetPoint({0, 0.5f}, {56, 3}, {62, 62});
    plus->raycastTarget = false;
    UiText* p = Text(plus->gameObject(), "Text", "+", 50, {1, 1, 1, 1}, true, {0.5f, 0.5f}, {0, 3}, {60, 60},
                     TextAnchor::MiddleCenter);
    (void)p;
    UiText* label = Text(b->gameObject(), "Label", "", 34, S::kInk, true, {0, 0.5f}, {270, 3}, {300, 50});
    label->gameObject()->AddComponent<LocalizedText>("ADD_SONG");
    // The pill shows what adding a song costs: a translated word through key, or a number through
    // text. It passes taps on, so pressing the offer presses the whole button.
    Pill(b->gameObject(), "Offer", color, std::move(icon), key, text);
    // The number tells the list which of the offers was chosen; each button captures its own.
    b->onClick.Connect([list, type] { list->UploadButton_Click(type); });
    return b->gameObject();
}
}  // namespace

SongList* BuildSongList(SceneObject* homeTab, SceneObject* homeContainer) {
    RectTransform* panel = F::Element(homeTab, "SongListPanel");
    panel->Stretch();
    SceneObject* root = panel->gameObject();
    auto* list = root->AddComponent<SongList>();
    // Kept so the list can reach the home view it shares the tab with.
    list->homeContainer = homeContainer;

    S::Title(root, "Title", "SONGS", "", 60, {0.5f, 1}, {0, -56}, {460, 84});
    UiButton* back = S::IconButton(root, "SongListBack", UiArt::kBlue, UiArt::IconSprite(UiArt::Icon::Back), {0, 1},
                                   {70, -56}, 84);
    // The click sound is played even when there is no HomeManager; only the change of view depends
    // on it.
    back->onClick.Connect([] {
        Util::PlayButtonSound();
        if (HomeManager::instance) HomeManager::instance->ShowHome();
    });

    UiScrollView* sv = F::ScrollView(root, "ScrollView");
    // Leaves the top 110 units to the title and the back button, so the rows scroll beneath them.
    F::Rt(sv)->Stretch(0, 0, 0, 110);
    list->scrollView = sv;
    list->container = sv->content;
    SceneObject* content = sv->content->gameObject();

    // An empty element of one row's size, 8 below the content's top. It has no picture and no
    // button here, and serves only as a place in the layout.
    RectTransform* origin = F::Element(content, "FacebookButton");
    origin->SetPoint({0.5f, 1}, {0, -8}, {kRowW, kRowH}, {0.5f, 1});
    list->facebookButton = origin->gameObject();

    // Types 1, 2 and 3 go with the free, video and diamond offers, in the order of the buttons.
    // All three are created at the content's top edge, one over the other, so the list has to
    // spread them out.
    list->button1 = AddButton(content, "Button1", UiArt::kGreen, nullptr, "FREE", "", list, 1);
    list->button2 = AddButton(content, "Button2", UiArt::kPurple, VideoIcon(), "FREE", "", list, 2);
    list->button3 =
        AddButton(content, "Button3", UiArt::kOrange, UiArt::IconSprite(UiArt::Icon::Diamond), "",
                  std::to_string(SongList::localItemPrice), list, 3);

    RectTransform* line = F::Element(content, "Line");
    // The element is SongList::kLine high, so the list can count on that constant when it leaves
    // room for the line; the visible stroke is only 5 high.
    line->SetPoint({0.5f, 1}, {0, 0}, {kRowW, SongList::kLine}, {0.5f, 1});
    UiImage* stroke = F::Image(line->gameObject(), "Stroke", {1, 1, 1, 0.55f}, UiArt::Pill());
    F::Rt(stroke)->SetPoint({0.5f, 0.5f}, {0, 2}, {560, 5});
    list->lineObj = line->gameObject();

    // The row functions are stored, not called: each creates a new row under the parent it is
    // given, with its handlers already connected.
    list->openedItem = OpenedRow;
    list->lockedItem = LockedRow;
    list->videoItem = VideoRow;
    list->pushItem = PushRow;
    list->localItem = LocalRow;

    // The up button rests at the lower right; it slides in from 100 above.
    RectTransform* upAt = F::Element(root, "UpHolder");
    // The holder fixes the resting place and the button sits at its centre, so the button's own
    // position can be animated from an offset back to zero without knowing where on the screen it
    // belongs.
    upAt->SetPoint({1, 0}, {-76, 150}, {96, 96});
    UiButton* up = S::IconButton(upAt->gameObject(), "UpButton", UiArt::kPink, UpIcon(), {0.5f, 0.5f}, {0, 0}, 96);
    up->onClick.Connect([list] { list->ScrollToTop(); });
    list->upButton = up->gameObject();
    return list;
}

namespace {
// Offers a song for watching a video. The title is left blank for the component to fill, and it
// also receives the unlock button itself, so that it can be changed or hidden apart from the rest.
SceneObject* BuildUnlockPushSong(SceneObject* parent) {
    auto* p = S::Popup<UnlockPushSong>(parent, "UnlockPushSong", kSlide, {600, 560});
    SceneObject* w = p->gameObject()->Find("Window");
    UiImage* ring = F::Image(w, "Badge", {1, 1, 1, 1}, UiArt::Circle());
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, 0}, {150, 150});
    UiImage* disc = F::Image(ring->gameObject(), "Disc", UiArt::kPurple, UiArt::Circle());
    F::Rt(disc)->SetPoint({0.5f, 0.5f}, {0, 0}, {126, 126});
    UiImage* icon = F::Image(ring->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Star));
    F::Rt(icon)->SetPoint({0.5f, 0.5f}, {0, 0}, {72, 72});
    p->title = S::Label(w, "Title", "", "", 40, S::kInk, true, {0.5f, 1}, {0, -190}, {520, 150});
    p->title->bestFit = true;
    UiButton* unlock = S::Button(w, "Unlock", UiArt::kPurple, "UNLOCK", {0.5f, 0}, {0, 190}, {400, 108});
    UiImage* v = F::Image(unlock->gameObject(), "Icon", {1, 1, 1, 1}, VideoIcon());
    F::Rt(v)->SetPoint({0, 0.5f}, {60, 6}, {56, 56});
    // The camera icon lies over the button and must not take its taps.
    v->raycastTarget = false;
    unlock->onClick.Connect([p] { p->Unlock_Click(); });
    p->unlockButton = unlock->gameObject();
    UiButton* no = S::Button(w, "Cancel", UiArt::kBlue, "NO_THANKS", {0.5f, 0}, {0, 70}, {300, 90}, 34);
    no->onClick.Connect([p] { p->Cancel(); });
    return p->gameObject();
}

SceneObject* BuildSongDetails(SceneObject* parent) {
    auto* p = S::Popup<SongDetails>(parent, "SongDetails", kSlide, {600, 520});
    SceneObject* w = p->gameObject()->Find("Window");
    UiImage* ring = F::Image(w, "Badge", {1, 1, 1, 1}, UiArt::Circle());
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, 0}, {150, 150});
    UiImage* note = F::Image(ring->gameObject(), "Icon", {1, 1, 1, 1}, NoteIcon());
    F::Rt(note)->SetPoint({0.5f, 0.5f}, {0, 0}, {96, 96});
    // Title and tempo are blank here and given to the component, which knows the song.
    p->title = S::Label(w, "Title", "", "", 42, S::kInk, true, {0.5f, 1}, {0, -150}, {520, 70});
    p->title->bestFit = true;
    p->tempo = S::Label(w, "Tempo", "", "", 28, S::kMuted, false, {0.5f, 1}, {0, -196}, {520, 40});
    UiButton* play = S::Button(w, "Play", UiArt::kGreen, "PLAY", {0.5f, 0}, {0, 222}, {400, 104});
    play->onClick.Connect([p] { p->Play(); });
    // Remove and Close share the bottom line: 210 wide and centred 110 to either side, they leave
    // a gap of 10. Remove is red to set it apart from the harmless choice beside it.
    UiButton* remove = S::Button(w, "Remove", UiArt::kRed, "REMOVE", {0.5f, 0}, {-110, 90}, {210, 96}, 36);
    remove->onClick.Connect([p] { p->Remove(); });
    UiButton* close = S::Button(w, "Close", UiArt::kBlue, "CLOSE", {0.5f, 0}, {110, 90}, {210, 96}, 36);
    close->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}

// One function serves both kinds of row. A folder gets its own icon, a bold title and an add
// button; a file gets the note icon and a plain title, and its addButton is not set here.
FileSelectorItem* FileRow(SceneObject* parent, bool folder) {
    UiImage* card = F::Image(parent, "Row", {1, 1, 1, 1}, UiArt::Card());
    // Pivoted at the top edge like the song rows, so the selector can stack rows of both kinds by
    // their tops.
    F::Rt(card)->SetPoint({0.5f, 1}, {0, 0}, {580, 90}, {0.5f, 1});
    SceneObject* row = card->gameObject();
    auto* item = row->AddComponent<FileSelectorItem>();
    auto* b = row->AddComponent<UiButton>();
    b->targetGraphic = card;
    b->onClick.Connect([item] { item->Item_Click(); });
    UiImage* icon = F::Image(row, "Icon", {1, 1, 1, 1}, folder ? FolderIcon() : NoteIcon());
    F::Rt(icon)->SetPoint({0, 0.5f}, {50, 0}, {60, 60});
    icon->raycastTarget = false;
    item->titleText = Text(row, "Title", "", 30, S::kInk, !folder ? false : true, {0, 0.5f}, {300, 14}, {420, 42});
    // The roots' second line: where they are, at a size a player reads (a long path loses its middle).
    item->pathText = Text(row, "Path", "", 26, S::kMuted, false, {0, 0.5f}, {310, -21}, {440, 34});
    item->pathText->minSize = 20;
    // Hidden at first, since an ordinary row has just the title; a row that needs the path has to
    // switch it on.
    item->pathText->gameObject()->SetActive(false);
    if (folder) {
        UiButton* add = F::Button(row, "Add", UiArt::Button(UiArt::kGreen), "+", {1, 1, 1, 1}, 40);
        F::Rt(add)->SetPoint({1, 0.5f}, {-60, 0}, {90, 60});
        add->onClick.Connect([item] { item->Add_Click(); });
        item->addButton = add->gameObject();
        // Also hidden at first. Tapping the row and tapping this button are separate actions, so a
        // folder can be handled in two ways once the button is shown.
        add->gameObject()->SetActive(false);
    }
    return item;
}

SceneObject* BuildFileSelector(SceneObject* parent) {
    auto* p = S::Popup<FileSelector>(parent, "FileSelector", kSlide, {660, 1060});
    SceneObject* w = p->gameObject()->Find("Window");
    S::Label(w, "Title", "ADD_SONG", "", 46, S::kInk, true, {0.5f, 1}, {0, -58}, {460, 70})->bestFit = true;
    UiButton* close = S::IconButton(w, "Close", UiArt::kPink, CrossIcon(), {1, 1}, {-62, -58}, 76);
    close->onClick.Connect([p] { p->Close(); });
    p->folderText = Text(w, "Folder", "", 22, S::kMuted, false, {0.5f, 1}, {0, -112}, {580, 32},
                         TextAnchor::MiddleCenter);

    UiScrollView* sv = F::ScrollView(w, "ScrollView");
    // The list begins 140 below the card's top, under the title and the line with the current
    // folder, which ends at 128.
    F::Rt(sv)->Stretch(20, 20, 20, 140);
    p->scrollView = sv;
    p->container = sv->content;
    // The up button is the list's first row; the roots use its room.
    UiButton* up = S::Button(sv->content->gameObject(), "Up", UiArt::kBlue, "", {0.5f, 1}, {0, -49}, {580, 86});
    UiImage* arrow = F::Image(up->gameObject(), "Icon", {1, 1, 1, 1}, UpIcon());
    F::Rt(arrow)->SetPoint({0.5f, 0.5f}, {0, 4}, {50, 50});
    arrow->raycastTarget = false;
    up->onClick.Connect([p] { p->Up_Click(); });
    p->upButton = up->gameObject();
    // The two small lambdas fix the folder flag, so the selector can ask for a row by giving only
    // its parent.
    p->itemFolder = [](SceneObject* parentObj) { return FileRow(parentObj, true); };
    p->itemFile = [](SceneObject* parentObj) { return FileRow(parentObj, false); };

    // The confirmation over the list.
    RectTransform* box = F::Element(w, "Confirm");
    box->Stretch();
    UiImage* dim = F::Image(box->gameObject(), "Dim", {0.05f, 0.03f, 0.16f, 0.55f}, UiArt::Panel());
    F::Rt(dim)->Stretch();
    UiImage* card = F::Image(box->gameObject(), "Card", {1, 1, 1, 1}, UiArt::Panel());
    F::Rt(card)->SetPoint({0.5f, 0.5f}, {0, 0}, {560, 400});
    UiText* text = S::Label(box->gameObject(), "Text", "", "", 36, S::kInk, false, {0.5f, 0.5f}, {0, 60}, {500, 220});
    text->bestFit = true;
    RectTransform* buttons = F::Element(box->gameObject(), "Buttons");
    buttons->SetPoint({0.5f, 0.5f}, {0, -120}, {500, 110});
    UiButton* yes = S::Button(buttons->gameObject(), "Yes", UiArt::kGreen, "YES", {0.5f, 0.5f}, {-120, 0}, {220, 100});
    // Both answers go to the selector, which has to remember what was asked: the handlers carry no
    // file or folder with them.
    yes->onClick.Connect([p] { p->Confirm_Yes(); });
    UiButton* no = S::Button(buttons->gameObject(), "No", UiArt::kPink, "NO", {0.5f, 0.5f}, {120, 0}, {220, 100});
    no->onClick.Connect([p] { p->Confirm_No(); });
    p->confirmObj = box->gameObject();
    return p->gameObject();
}
}  // namespace

// Only the popups are registered by name. The song list itself is not a template; the code that
// builds the home tab calls BuildSongList directly.
void RegisterSongListPopups() {
    PopupTemplates::Register("UnlockPushSong", BuildUnlockPushSong);
    PopupTemplates::Register("SongDetails", BuildSongDetails);
    PopupTemplates::Register("FileSelector", BuildFileSelector);
}
