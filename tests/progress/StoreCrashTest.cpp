// The player's store under SIGKILL at random moments while the game earns and spends: after each
// kill the store opens as it is, passes SQLite's integrity check, and holds every value whose
// write had returned (the one write in flight may or may not have landed). More kills than the
// suite's few dozen: scripts/crash-test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "content/RemoteFilesData.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "progress/CONFIG_STRING.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "support/ServicesTestBase.h"
#include "support/TempDir.h"

namespace {
constexpr int kSongs = 24, kBalls = 24, kPrice = 20;
std::string Song(int i) {
    return "song" + std::to_string(i) + ".mp3";
}

int EnvInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

// One operation of the player's economy, as the child announces it before doing it.
struct Op {
    int delta = 0;  // diamonds earned (+) or paid (-)
    int song = -1;  // song unlocked
    int ball = -1;  // ball unlocked
    int best = -1;  // song whose best score rises
    int score = 0;
};

struct Model {
    int diamonds = 0;
    std::set<int> songs, balls;
    std::map<int, int> best;
    void Apply(const Op& op) {
        diamonds += op.delta;
        if (op.song >= 0) songs.insert(op.song);
        if (op.ball >= 0) balls.insert(op.ball);
        if (op.best >= 0) best[op.best] = op.score;
    }
};

class StoreCrashTest : public ServicesTestBase {
  protected:
    void SetUp() override {
        ServicesTestBase::SetUp();
        oldData_ = Files::DataDir();
        Files::SetDataDir(data_.path());
        path_ = data_.File("prefs.db");
    }
    void TearDown() override {
        ServicesTestBase::TearDown();
        Files::SetDataDir(oldData_);
    }

    // The game's own services on the store file, earning and spending until killed. Each line to
    // the parent: "A" and the operation before it starts, "D" once its writes have returned.
    [[noreturn]] void Child(int out, unsigned seed) {
        Log::SetQuiet(true);
        if (!SettingsStore::Open(path_)) _exit(3);
        RemoteVariables::BallPrice = kPrice;
        SceneObject::Create("Configuration")->AddComponent<Configuration>();
        auto* files = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
        ItemList catalogue;
        for (int i = 0; i < kSongs; ++i)
            catalogue.Set(std::make_shared<Item>(Song(i), "Song", 120.f, 0.5f, kPrice, "LOCK", 1));
        files->ReplaceSongList(std::move(catalogue));
        auto* core = SceneObject::Create("CoreData")->AddComponent<CoreData>();
        Engine::RunFrame();
        std::mt19937 rng(seed);
        auto say = [out](const std::string& line) {
            if (write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
        };
        for (int k = 0;; ++k) {
            Op op;
            int kind = std::uniform_int_distribution<int>(0, 3)(rng);
            int pick = std::uniform_int_distribution<int>(0, kSongs - 1)(rng);
            if (kind == 1 && core->GetDiamonds() >= kPrice &&
                core->GetSongType(Song(pick), "LOCK") != SONGTYPE::OPEN) {
                op.delta = -kPrice;
                op.song = pick;
            } else if (kind == 2 && core->GetDiamonds() >= kPrice &&
                       !core->IsOpenBall(1 + pick % (kBalls - 1))) {
                op.delta = -kPrice;
                op.ball = 1 + pick % (kBalls - 1);
            } else if (kind == 3) {
                op.best = pick;
                op.score = core->GetBestScore(Song(pick)) + std::uniform_int_distribution<int>(1, 100)(rng);
            } else {
                op.delta = std::uniform_int_distribution<int>(1, 50)(rng);
            }
            std::ostringstream a;
            a << "A " << op.delta << ' ' << op.song << ' ' << op.ball << ' ' << op.best << ' ' << op.score
              << '\n';
            say(a.str());
            if (op.delta) core->IncreaseDiamonds(op.delta);  // paid first, as the shop does
            if (op.song >= 0) core->SetOpenSong(Song(op.song), false);
            if (op.ball >= 0) core->SetOpenBall(op.ball, false);
            if (op.best >= 0) core->SetBestScore(op.score, Song(op.best));
            say("D\n");
        }
    }

    // What the store holds now, read through the game's own reads.
    static Model Read() {
        Model m;
        m.diamonds = SettingsStore::GetInt(CONFIG_STRING::Diamonds, -1);
        for (int i = 0; i < kSongs; ++i) {
            if (SettingsStore::GetString(Song(i), "") == "OPEN") m.songs.insert(i);
            int best = SettingsStore::GetInt(CONFIG_STRING::BestScore + Song(i), 0);
            if (best) m.best[i] = best;
        }
        std::string balls = SettingsStore::GetString(CONFIG_STRING::Balls, "");
        for (int b = 1; b < kBalls; ++b)
            if (balls.find("," + std::to_string(b) + ",") != std::string::npos) m.balls.insert(b);
        return m;
    }

    TempDir data_;
    std::string path_, oldData_;
};

TEST_F(StoreCrashTest, KilledWhileEarningAndSpendingLosesNothingCommitted) {
    const int kills = EnvInt("BEATBOUNCE_CRASH_KILLS", 40);
    const int maxDelayUs = EnvInt("BEATBOUNCE_CRASH_DELAY_US", 0);
    std::mt19937 rng(20261224);
    Model model;  // what the store held after the last kill, then what the child reported
    ASSERT_TRUE(SettingsStore::Open(path_));
    SettingsStore::SetInt(CONFIG_STRING::Diamonds, 100);
    model.diamonds = 100;
    int landedInFlight = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        SettingsStore::Close();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            Child(fds[1], static_cast<unsigned>(rng()));
        }
        close(fds[1]);
        // Kill after a random number of finished operations (and, from the script, a random
        // moment after that); the next operation is then somewhere in its writes.
        const int killAfter = std::uniform_int_distribution<int>(0, 300)(rng);
        FILE* in = fdopen(fds[0], "r");
        std::vector<Op> announced;
        int done = 0;
        char line[256];
        bool killed = false;
        auto killNow = [&] {
            if (killed) return;
            if (maxDelayUs > 0) usleep(std::uniform_int_distribution<int>(0, maxDelayUs)(rng));
            ::kill(child, SIGKILL);
            killed = true;
        };
        auto take = [&](const char* l) {
            if (l[0] == 'A') {
                Op op;
                std::sscanf(l + 2, "%d %d %d %d %d", &op.delta, &op.song, &op.ball, &op.best, &op.score);
                announced.push_back(op);
            } else if (l[0] == 'D') {
                model.Apply(announced.at(done));
                ++done;
            }
        };
        while (std::fgets(line, sizeof line, in)) {
            take(line);
            if (done >= killAfter) killNow();
        }
        killNow();  // the child ended early: its status says why
        fclose(in);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        // The store opens as it is and is sound.
        ASSERT_TRUE(SettingsStore::Open(path_));
        for (const auto& e : std::filesystem::directory_iterator(data_.path()))
            ASSERT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
        std::string problem;
        ASSERT_TRUE(SettingsStore::CheckIntegrity(&problem)) << problem;

        // Every finished write is there; the one in flight is there or not, never half.
        Model now = Read();
        const Op* flight = announced.size() > static_cast<std::size_t>(done) ? &announced[done] : nullptr;
        Model landed = model;
        if (flight) landed.Apply(*flight);
        EXPECT_TRUE(now.diamonds == model.diamonds || now.diamonds == landed.diamonds)
            << now.diamonds << " not " << model.diamonds << " or " << landed.diamonds;
        for (int i = 0; i < kSongs; ++i) {
            bool open = now.songs.count(i), was = model.songs.count(i), may = landed.songs.count(i);
            EXPECT_TRUE(open == was || open == may) << Song(i);
            int best = now.best.count(i) ? now.best[i] : 0;
            int had = model.best.count(i) ? model.best[i] : 0;
            int might = landed.best.count(i) ? landed.best[i] : 0;
            EXPECT_TRUE(best == had || best == might) << Song(i) << " best " << best << " not " << had;
        }
        for (int b = 1; b < kBalls; ++b) {
            bool open = now.balls.count(b), was = model.balls.count(b), may = landed.balls.count(b);
            EXPECT_TRUE(open == was || open == may) << "ball " << b;
        }
        if (flight && now.diamonds == landed.diamonds && flight->delta) ++landedInFlight;
        // The next child starts from what the store holds.
        model.diamonds = now.diamonds;
        model.songs = now.songs;
        model.best = now.best;
        model.balls = now.balls;
    }
    RecordProperty("in_flight_writes_landed", landedInFlight);
}
}  // namespace
