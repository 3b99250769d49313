/*
 * Turns a finished run into its payout, its records and the player's next choice. Opening the
 * screen runs OnEnable, which reads score, diamonds and stars from the session, pays the diamonds,
 * stores a new best, fills the texts and the next-song panel, then starts the star landing. Update
 * counts the numbers up frame by frame, while star bonuses and the doubling video raise the
 * session's diamond total that it counts toward. Buttons either leave the screen or ask for a
 * video, whose reward comes back through the handlers registered in Awake. Old bests must be read
 * before new ones are stored, because star bonuses depend on the difference.
 */
#include "gameplay/GameCompletedUI.h"

#include <cmath>

#include "content/RemoteVariables.h"
#include "content/ItemList.h"
#include "gameplay/GameController.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "menus/BoardManager.h"
#include "menus/TopBar.h"
#include "gameplay/UIController.h"
#include "menus/Util.h"
#include "platform/core/EventLog.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/AchievementObj.h"
#include "progress/CoreUser.h"
#include "services/AdsManager.h"

namespace {
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

void SetScale(SceneObject* o, float s) {
    if (!o) return;
    if (auto* rt = o->GetComponent<RectTransform>()) rt->SetLocalScale({s, s});
}
}  // namespace

GameController* GameCompletedUI::Session() const { return hub ? hub->session : nullptr; }

int GameCompletedUI::RunDiamonds() const { return Session() ? Session()->diamond : 0; }

// The song loaded on the track wins, since that is the one just played; the player's current song
// is only the fallback when there is no hub, track or loaded song.
std::shared_ptr<Item> GameCompletedUI::CurrentSong() const {
    if (Spawner* sp = hub ? hub->track : nullptr; sp && sp->song) return sp->song;
    return services->player->CurrentSong();
}

// nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5 gives
// 2 and 3.5 gives 4.
int GameCompletedUI::CounterValue(float count) { return static_cast<int>(std::nearbyint(count)); }

// The width test comes first so a zero width never divides. 1080 x 1920 gives 1.78 and has room;
// 1000 x 1500 gives exactly 1.5 and does not.
bool GameCompletedUI::RoomForNextSong(int width, int height) {
    return width > 0 && static_cast<float>(height) / static_cast<float>(width) > 1.5f;
}

std::shared_ptr<Item> GameCompletedUI::ChooseNextSong(const Services::PlayerData& data, const ItemList& catalogue,
                                                      const std::string& current, int diamonds) {
    // First pass, in catalogue order: a video song or an affordable locked song ends the search at
    // once. With 100 diamonds, a song locked at 150 is passed over and a later one at 80 is
    // returned.
    for (const auto& song : catalogue) {
        SONGTYPE type = data.SongType(song->path, song->type);
        if (type == SONGTYPE::VIDEO || (type == SONGTYPE::LOCK && song->diamonds <= diamonds)) return song;
    }
    // Second pass, when nothing can be unlocked now. A locked song that costs too much can still
    // be picked here, and the panel then shows its price.
    std::shared_ptr<Item> pick;
    int fewest = 0;
    for (const auto& song : catalogue) {
        if (song->path == current) continue;
        // A song not listed yet is not given away here.
        if (data.SongType(song->path, song->type) == SONGTYPE::HIDE) continue;
        int stars = data.BestStars(song->path);
        // The first candidate seeds the minimum, and the strict comparison keeps the earlier song
        // on a tie: with best stars 2, 1, 1 the second song is picked.
        if (!pick || stars < fewest) {
            pick = song;
            fewest = stars;
        }
    }
    return pick;
}

// The handlers capture this, so their ids are kept for OnDestroy to remove them; a handler left
// behind would call into a destroyed screen.
void GameCompletedUI::Awake() {
    // Paid by kind when the videos this screen asks for have been watched.
    x2Id_ = AdsManager::AddRewardHandler(VIDEOREWARD::X2DIAMOND, 0, [this](SceneObject*) {
        X2DiamondFinish();
        return true;
    });
    // Returning false for a request with a source object keeps a video watched elsewhere from
    // opening this panel's nextSong.
    unlockId_ = AdsManager::AddRewardHandler(VIDEOREWARD::UNLOCKSONG, 0, [this](SceneObject* source) {
        if (source) return false;  // a song list row's video
        UnlockedVideo();
        return true;
    });
}

void GameCompletedUI::OnDestroy() {
    AdsManager::RemoveRewardHandler(x2Id_);
    AdsManager::RemoveRewardHandler(unlockId_);
}

void GameCompletedUI::OnEnable() {
    if (!effect) return;
    GameController* gc = Session();
    services->settings->SetLocation(LOCATION_NAME::RESULT_GAME);
    if (TopBar* top = hub ? hub->topBar : nullptr) {
        top->ToggleScore(false);
        top->ToggleDiamond(true);  // the payout counts up on the balance
    }
    if (hub) hub->HideRoadPercent();
    services->sound->PlayGameCompleted();
    // Every results screen offers an interstitial; the mediation layer's own count paces them.
    services->ads->ShowInterstitial();

    std::shared_ptr<Item> song = CurrentSong();
    songPath_ = song ? song->path : std::string();
    score = gc ? gc->score : 0;
    Services::PlayerData& data = *services->player;
    // Read before SetBestStars below overwrites it: StarEffect pays a bonus only for stars above
    // this old count.
    oldStars = data.BestStars(songPath_);
    // Paid before FillNextSongPanel reads the balance to decide which locked songs are affordable.
    // A run without diamonds makes no payment.
    if (gc && gc->diamond > 0) TopBar::UpdateDiamond(gc->diamond, Income_Type::COLLECT_DIAMOND);
    highestScore = data.BestScore(songPath_);
    scoreUpdate = diamondUpdate = 0;
    stars = gc ? gc->GetStars() : 0;
    // Strictly greater, so equalling the best score, or ending on 0 with no best yet, reports
    // nothing and stores no stars.
    const bool newBest = highestScore < score;
    if (newBest) {
        services->cloud->ReportScore(score, songPath_);
        data.SetBestStars(stars, songPath_);
        highestScore = score;
        AchievementObj::CheckTypes({AchievementType::SCORE_100, AchievementType::SCORE_250, AchievementType::SCORE_500,
                                    AchievementType::SCORE_1000, AchievementType::STARS_1, AchievementType::STARS_10,
                                    AchievementType::STARS_ALL});
    }
    // An endless run is reported as a song that ended; otherwise it is a failure, sent with the
    // music time saved by the track.
    const Physics2* ph = gc ? gc->ballPhysics : nullptr;
    const bool endless = ph && ph->endlessMode > 0;
    const Spawner* sp = hub ? hub->track : nullptr;
    const float musicAtDeath = sp ? sp->savedMusicTime : 0;
    if (song) {
        Services::Analytics& reports = *services->analytics;
        reports.Song(SONG_STATUS::song_result, *song, 0, 0, SONG_PLAY_COST::None);
        if (endless)
            reports.Song(SONG_STATUS::song_end, *song, 0, 0, SONG_PLAY_COST::None);
        else
            reports.Song(SONG_STATUS::song_fail, *song, musicAtDeath, 0, SONG_PLAY_COST::None);
    }

    if (songName) songName->SetText(song ? song->name : std::string());
    // Set before FillNextSongPanel, which replaces this text when the proposed song needs no
    // unlocking.
    if (unlockSongDesc) unlockSongDesc->SetText(services->texts->Get("NEW_SONG_CAN_UNLOCK"));
    FillNextSongPanel();

    for (SceneObject* s : Stars()) Show(s, false);
    StartCoroutine(StarEffect());
    Show(x2Diamond, services->ads->Available());
    // Must come after FillNextSongPanel, which shows the panel whenever it finds a song. Only the
    // panel is hidden; nextSong stays set.
    if (!RoomForNextSong(Input::ScreenWidth(), Input::ScreenHeight())) Show(unlockSong, false);
    ShowDiamondText();
    // The rank among the friends on the song's board, once they are loaded.
    const bool board = services->catalogue->HasBoard(songPath_);
    // A rank below 1, which includes the 0 used for a song without a board, is shown as "--".
    const long long rank = board ? services->cloud->FriendRank(CoreUser::SongToBoardId(songPath_)) : 0;
    if (rankText) rankText->SetText(rank >= 1 ? std::to_string(rank) : "--");
    Show(rankButton, board);
    if (board) EventLog::Write("results_rank", {{"board", CoreUser::SongToBoardId(songPath_)}, {"rank", rank}});
    Show(shareButton, services->social->CanShare());

    // A run counts toward one total only: its revives if it had any, otherwise a single retry if
    // Replay has been pressed on this screen. A run with 2 revives adds 2 to "revive" and nothing
    // to "retry".
    const int revives = gc ? gc->replayCount : 0;
    if (revives > 0) {
        SettingsStore::SetInt("revive", SettingsStore::GetInt("revive", 0) + revives);
        AchievementObj::CheckTypes({AchievementType::REVIVE_20, AchievementType::REVIVE_50});
    } else if (retry > 0) {
        SettingsStore::SetInt("retry", SettingsStore::GetInt("retry", 0) + 1);
        AchievementObj::CheckTypes({AchievementType::RETRY_50, AchievementType::RETRY_100});
    }
    // Cleared only after the revives are added to the total. GamePrepare does not reset it, so
    // without this the next run would start with used-up revives and GameStart would not count it
    // as a new run.
    if (gc) gc->replayCount = 0;
    // "perfect_count" holds the longest streak reached so far, so it is only ever raised, unlike
    // the two running totals above.
    if (gc && SettingsStore::GetInt("perfect_count", 0) < gc->perfectCountMax) {
        SettingsStore::SetInt("perfect_count", gc->perfectCountMax);
        AchievementObj::CheckTypes({AchievementType::PERFECT_10});
    }
    if (bestScoreText) bestScoreText->SetText(std::to_string(highestScore));

    EventLog::Write("results", {{"score", score},
                                {"best", highestScore},
                                {"new_best", newBest},
                                {"stars", stars},
                                {"old_stars", oldStars},
                                {"diamond", RunDiamonds()},
                                {"perfect_count_max", gc ? gc->perfectCountMax : 0},
                                {"endless", ph ? ph->endlessMode : 0},
                                {"song", song ? song->name : std::string()},
                                {"next_song", nextSong ? nextSong->path : std::string()},
                                {"panel", unlockSong && unlockSong->activeSelf()}});
    Log::Line("Velkaron GameCompletedUI score:" + std::to_string(score) + " stars:" + std::to_string(stars) +
              " best:" + std::to_string(highestScore));
}

// Hides the stars again so that the next opening does not flash those of the previous run.
void GameCompletedUI::OnDisable() {
    if (!effect) return;
    for (SceneObject* s : Stars()) Show(s, false);
}

void GameCompletedUI::ShowDiamondText() {
    if (!diamondText) return;
    // Shown only for a run that picked up diamonds, even while star bonuses come in.
    diamondText->gameObject()->SetActive(RunDiamonds() != 0);
    diamondText->SetText("+" + std::to_string(CounterValue(diamondUpdate)));
}

// Shows exactly one of the three actions for the proposed song: pay with diamonds, watch a video,
// or play. The type is asked from the player data, not taken from the catalogue item, so a song
// already opened gets the play button.
void GameCompletedUI::FillNextSongPanel() {
    nextSong = ChooseNextSong(*services->player, services->catalogue->Songs(), songPath_, services->player->Diamonds());
    if (!nextSong) {
        Show(unlockSong, false);
        return;
    }
    Show(unlockSong, true);
    if (unlockSongName) unlockSongName->SetText(nextSong->name);
    if (unlockSongDisk) unlockSongDisk->sprite = Util::GetThemeDisk(nextSong->path);
    // The price text sits inside the pay button, so showing or hiding its parent switches the
    // whole button.
    SceneObject* pay = unlockSongPrice ? unlockSongPrice->gameObject()->parent() : nullptr;
    SONGTYPE type = services->player->SongType(nextSong->path, nextSong->type);
    if (type == SONGTYPE::LOCK) {
        if (unlockSongPrice) unlockSongPrice->SetText(std::to_string(nextSong->diamonds));
        Show(unlockSongPlay, false);
        Show(pay, true);
        Show(unlockVideo, false);
    } else if (type == SONGTYPE::VIDEO) {
        Show(unlockSongPlay, false);
        Show(pay, false);
        Show(unlockVideo, true);
    } else {
        Show(unlockSongPlay, true);
        Show(pay, false);
        Show(unlockVideo, false);
        if (unlockSongDesc) unlockSongDesc->SetText(services->texts->Get("SONG_NEED_IMPROVE"));
    }
}

void GameCompletedUI::Update() {
    GameController* gc = Session();
    if (scoreUpdate < static_cast<float>(score)) {
        // Each frame adds its share of the full score, so the count takes about one second
        // whatever the score is: at 50 points, a frame of 0.02 s adds 1. The last step can pass
        // the score, and the branch below then writes the exact number.
        scoreUpdate += Time::deltaTime * static_cast<float>(score);
        SetScoreText(CounterValue(scoreUpdate));
    } else {
        SetScoreText(score);
    }
    // Read afresh each frame because star bonuses and the doubling raise the session's total while
    // the screen is open; the count then resumes from where it stood.
    const int target = gc ? gc->diamond : 0;
    if (diamondUpdate < static_cast<float>(target)) {
        diamondUpdate += Time::deltaTime * static_cast<float>(target);
        if (diamondText) diamondText->SetText("+" + std::to_string(CounterValue(diamondUpdate)));
    } else if (diamondText) {
        diamondText->SetText("+" + std::to_string(target));
    }
}

void GameCompletedUI::SetScoreText(int value) {
    for (UiText* t : {scoreText, scoreShadow})
        if (t) t->SetText(std::to_string(value));
}

// Lands the earned stars one after another, each only after the one before has reached its resting
// size. With stars at 2 the loop ends before k = 3 and the third star stays hidden.
TimedTask GameCompletedUI::StarEffect() {
    co_await WaitSeconds{kStarDelay};
    const AnimationCurve& curve = services->settings->DefaultCurve();
    auto stars3 = Stars();
    for (int k = 1; k <= 3 && stars >= k; ++k) {
        SceneObject* star = stars3[static_cast<std::size_t>(k - 1)];
        Show(star, true);
        float t = 1;
        // t runs from 1 down to 0 at kStarSpeed per second, about 20 frames at 60 per second, and
        // the curve turns it into the scale. The scale is set to exactly 1 afterwards because the
        // last step rarely hits the end of the curve.
        while (t > 0) {
            const float c = curve.Evaluate(t);
            SetScale(star, c * kStarScale);
            t -= kStarSpeed * Time::deltaTime;
            co_await NextFrame{};
        }
        SetScale(star, 1);
        StartCoroutine(Shake());
        services->sound->PlayStar();
        EventLog::Write("star", {{"star", k}, {"bonus", oldStars < k}});
        // With oldStars at 1 and stars at 3, the first star pays nothing and the second and third
        // pay one bonus each.
        if (oldStars < k) UpdateDiamondStarBonus();
    }
}

TimedTask GameCompletedUI::Shake() {
    if (!shakeTarget) co_return;
    // The resting position is read at the start and restored at the end. Stars land about a third
    // of a second apart, longer than one shake, so a new shake normally starts from the true
    // position and not from a shaken one.
    const Vector2 home = shakeTarget->anchoredPosition;
    const double until = Time::time + kShakeSeconds;
    // A fixed jitter, shrinking over the shake (the game's random draws are the track's).
    for (int i = 0; Time::time < until; ++i) {
        // Falls from 1 to 0 over the shake: halfway through, the offset is at most 0.5 * 16 = 8
        // units on each axis.
        const float left = static_cast<float>((until - Time::time) / kShakeSeconds);
        shakeTarget->anchoredPosition = {home.x + std::sin(i * 2.4f) * kShakeUnits * left,
                                         home.y + std::cos(i * 3.7f) * kShakeUnits * left};
        co_await NextFrame{};
    }
    shakeTarget->anchoredPosition = home;
}

// Pays the bonus and also adds it to the session's total, so the counter includes it and a later
// doubling covers it too.
void GameCompletedUI::UpdateDiamondStarBonus() {
    TopBar::UpdateDiamond(RemoteVariables::StarBonus, Income_Type::COLLECT_STARS);
    if (GameController* gc = Session()) gc->diamond += RemoteVariables::StarBonus;
    if (diamondText) diamondText->SetText("+" + std::to_string(RunDiamonds()));
}

void GameCompletedUI::X2Diamond_Click() {
    // Checked again at the click, because the button was shown according to the state when the
    // screen opened. The diamonds are paid by X2DiamondFinish once the reward handler runs, not
    // here.
    if (!services->ads->Available()) return;
    services->sound->PlayButton();
    services->ads->ShowRewardVideo(VIDEOREWARD::X2DIAMOND, true);
}

void GameCompletedUI::X2DiamondFinish() {
    Show(x2Diamond, false);
    GameController* gc = Session();
    if (!gc) return;
    // Pays the total a second time before doubling it: with 12 diamonds, 12 more are paid and the
    // counter climbs to 24. Doubling first would pay 24. Star bonuses that land later are added
    // undoubled.
    TopBar::UpdateDiamond(gc->diamond, Income_Type::VIDEO_X2);
    gc->diamond *= 2;
    EventLog::Write("x2_diamond", {{"diamond", gc->diamond}});
}

// Serves both unlock buttons. A video song only starts the video here, and UnlockedVideo opens it
// when the reward arrives.
void GameCompletedUI::UnlockNextSong() {
    if (!nextSong) return;
    Services::PlayerData& data = *services->player;
    SONGTYPE type = data.SongType(nextSong->path, nextSong->type);
    services->sound->PlayButton();
    if (type == SONGTYPE::VIDEO) {
        services->ads->ShowRewardVideo(VIDEOREWARD::UNLOCKSONG, true);
        return;
    }
    // Refused before anything is charged: at a price of 50 with 30 diamonds, the message asks for
    // 20 more.
    if (data.Diamonds() < nextSong->diamonds) {
        Util::ShowNeedMore(nextSong->diamonds - data.Diamonds());
        return;
    }
    TopBar::UpdateDiamond(-nextSong->diamonds, Income_Type::NONE);
    data.OpenSong(nextSong->path);
    Show(unlockSongPlay, true);
    if (unlockSongPrice) Show(unlockSongPrice->gameObject()->parent(), false);
    if (unlockSongDesc) unlockSongDesc->SetText(services->texts->Get("SONG_UNLOCKED"));
    EventLog::Write("song_unlocked", {{"song", nextSong->path}, {"by", "diamonds"}});
}

void GameCompletedUI::UnlockedVideo() {
    if (!nextSong) return;
    services->player->OpenSong(nextSong->path);
    Show(unlockVideo, false);
    Show(unlockSongPlay, true);
    if (unlockSongDesc) unlockSongDesc->SetText(services->texts->Get("SONG_UNLOCKED"));
    EventLog::Write("song_unlocked", {{"song", nextSong->path}, {"by", "video"}});
}

void GameCompletedUI::PlayNextSong() {
    if (!nextSong) return;
    services->sound->PlayButton();
    Util::GoToGamePlay(nextSong->path);
}

// GamePrepare resets the score and diamonds for the new run, and hiding this object last hands the
// view back to the game. retry is kept between runs, so it numbers the restarts in the reports.
void GameCompletedUI::Replay() {
    retry += 1;
    services->sound->PlayButton();
    if (GameController* gc = Session()) gc->GamePrepare();
    if (std::shared_ptr<Item> song = CurrentSong())
        services->analytics->Song(SONG_STATUS::song_start, *song, 0, retry, SONG_PLAY_COST::Free);
    EventLog::Write("replay", {{"retry", retry}});
    gameObject()->SetActive(false);
}

void GameCompletedUI::Back() {
    Services::Settings& settings = *services->settings;
    // The tutorial report has to be sent before EndTutorial below, while the settings still say
    // that the tutorial is running.
    if (settings.Tutorial()) {
        const Services::PlayerData& data = *services->player;
        services->analytics->Tutorial(TRACK_NAME::tutorial_finish, settings.PlayDuration(), data.BestScore(songPath_),
                                      data.BestStars(songPath_), SettingsStore::GetInt("revive", 0), retry);
    }
    settings.EndTutorial();
    services->sound->PlayButton();
    Util::FadeTo("Home");
}

void GameCompletedUI::Rank_Click() {
    // The same condition that shows the rank button in OnEnable, so a song without a board never
    // asks for one.
    if (!services->catalogue->HasBoard(songPath_)) return;
    services->sound->PlayButton();
    LeaderBoardUI::ShowBoard(CoreUser::SongToBoardId(songPath_), highestScore);
}

void GameCompletedUI::Share() {
    services->sound->PlayButton();
    services->social->Share();
}
