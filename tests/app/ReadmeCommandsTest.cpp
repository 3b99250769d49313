// Every command the README shows (the build/release/beatbounce... lines) run as written, each in a
// fresh folder of its own (its default data folder there too), and checked against what its text
// says it does: the events file, the screenshots, the log lines. As the other whole-game tests,
// the runs reach no server but the ones started here and keep the daily gift from opening unless
// the command is about it. A README command without a check below fails, so a new example comes
// with its check; so does a check whose command left the README.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Files.h"
#include "platform/render/Picture.h"
#include "platform/store/SettingsStore.h"
#include "support/CloudDbServer.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The README's commands of that form, continuation lines joined, trailing comments dropped.
std::vector<std::string> ReadmeCommands() {
    // Reads the README line by line with one piece of state, open, which is true while a command
    // continues on the next line. For example, "--seconds 4 \" followed by "--events e.jsonl   #
    // note" ends up as one command without the note.
    std::ifstream in(std::string(BEATBOUNCE_SOURCE_DIR) + "/README.md");
    std::vector<std::string> out;
    std::string line, cmd;
    bool open = false;
    while (std::getline(in, line)) {
        if (!open) {
            // Only an indent of exactly four spaces starts a command. Once one is open, the next
            // line is taken whatever it begins with.
            if (line.rfind("    build/release/beatbounce", 0) != 0) continue;
            cmd.clear();
            open = true;
        }
        std::string part = line;
        // A comment needs three spaces before its #, so a # inside an argument stays. It is cut
        // before the backslash test, which looks at the last character left.
        if (auto hash = part.find("   #"); hash != std::string::npos) part = part.substr(0, hash);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        const bool more = !part.empty() && part.back() == '\\';
        if (more) part.pop_back();
        // The indent of continuation lines is kept, as Words drops runs of spaces anyway.
        cmd += " " + part;
        if (!more) {
            out.push_back(cmd);
            open = false;
        }
    }
    return out;
}

// Words as the shell splits them (double quotes kept together, "$(mktemp -d)" left for the caller).
std::vector<std::string> Words(const std::string& cmd) {
    // The flag any tells an empty quoted word from a mere gap: two spaces in a row add nothing,
    // while "" adds an empty word. The input --set "A=b c" gives the two words --set and A=b c.
    // Single quotes, backslashes and variables get no special treatment.
    std::vector<std::string> out;
    std::string w;
    bool quoted = false, any = false;
    for (char c : cmd) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) out.push_back(w);
            w.clear();
            any = false;
        } else {
            w += c;
            any = true;
        }
    }
    if (any) out.push_back(w);
    return out;
}

// Compares whole words, so --seconds is not found in a word such as --seconds=4.
bool Has(const std::vector<std::string>& words, const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// Binding to port 0 lets the system choose a free port, and getsockname reads back which one. The
// socket is closed before returning, so the result is a pick and not a reservation.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

// One HTTP GET on loopback; the whole answer, or "" when nothing answered.
std::string HttpGet(int port, const std::string& path) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string out;
    // A refused connection leaves the answer empty and is no test failure, which lets a caller ask
    // again and again while a server is starting.
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        // HTTP/1.0 without keep-alive makes the server close the connection after its answer, and
        // the read loop below takes that close as the end.
        std::string req = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
            char buf[4096];
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return out;
}

// A folder a command runs in: the source's assets beside it (the README's relative paths), the
// default data, config and pictures folders inside it.
class Room {
public:
    TempDir dir;
    Room() { fs::create_directory_symlink(fs::path(BEATBOUNCE_SOURCE_DIR) / "assets", fs::path(dir.path()) / "assets"); }
    std::string Path(const std::string& rel) const { return (fs::path(dir.path()) / rel).string(); }
    // Has to match the XDG_DATA_HOME that Start sets, since Log and Screens look for the game's
    // files here.
    std::string Data() const { return Path("xdg-data/beatbounce"); }
    std::string Read(const std::string& rel) const { return Files::ReadAll(Path(rel)).value_or(""); }
    std::string Log() const { return Files::ReadAll(Data() + "/log.txt").value_or(""); }

    // Starts the command's words in this folder; its output in out.txt and err.txt.
    pid_t Start(std::vector<std::string> words) const {
        // The words are changed in a copy, without a shell. The prefix "build/release/" is 14
        // characters long, so build/release/beatbounce-tool becomes the tool in the real build
        // folder.
        for (auto& w : words) {
            if (w.rfind("build/release/", 0) == 0) w = std::string(BEATBOUNCE_BINARY_DIR) + "/" + w.substr(14);
            // A fixed folder takes the place of the random one, so that a check can find the files
            // afterwards under mktemp-d.
            if (w == "$(mktemp -d)") {
                w = Path("mktemp-d");
                fs::create_directories(w);
            }
        }
        // Comes after the path rewrite, because only then can the first word equal the game's
        // binary. The extra settings go to the game alone, not to beatbounce-tool, and stand
        // before the README's own arguments.
        if (words[0] == GameBinary()) {
            auto dead = DeadAddressSettings();
            words.insert(words.begin() + 1, dead.begin(), dead.end());
            bool namesGift = false;
            // A command that sets the clock or the gift itself is about the gift, so the gift is
            // not switched off for it. A replay gets no such setting either, since a recording
            // carries the arguments of its own run.
            for (const auto& w : words) namesGift = namesGift || w.rfind("ClockOffsetHours=", 0) == 0 || w.rfind("DailyGiftOnStart=", 0) == 0;
            if (!namesGift && !Has(words, "--replay") && !Has(words, "--help"))
                words.insert(words.begin() + 1, {"--set", "DailyGiftOnStart=false"});
        }
        // The pointers lead into the strings of words, so words must not change from here until
        // the process has been started. The list ends with a null pointer, as posix_spawn
        // requires.
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        // The caller's HOME and XDG_ variables are left out before the room's own are added.
        // Otherwise a name could appear twice, or a run could reach the real user's folders.
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("XDG_", 0) != 0 && v.rfind("HOME=", 0) != 0) env.push_back(v);
        }
        for (auto [k, rel] : {std::pair{"XDG_DATA_HOME", "xdg-data"}, {"XDG_CONFIG_HOME", "xdg-config"},
                              {"XDG_STATE_HOME", "xdg-state"}, {"XDG_PICTURES_DIR", "pictures"}, {"HOME", "home"}}) {
            fs::create_directories(Path(rel));
            env.push_back(std::string(k) + "=" + Path(rel));
        }
        // A second loop, run only once env is complete: adding to env can move its strings, and
        // pointers taken earlier would then be invalid.
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Changes the folder for the child only, so the test process keeps its own working
        // directory.
        posix_spawn_file_actions_addchdir_np(&fa, dir.path().c_str());
        // Output is appended, so out.txt and err.txt gather the text of all runs in the same room.
        posix_spawn_file_actions_addopen(&fa, 1, Path("out.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, Path("err.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid_t pid = 0;
        // posix_spawn does not search PATH, so the first word has to be a path to the program. A
        // failed start is reported as -1, which Run passes on.
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }
    int Run(const std::vector<std::string>& words) const {
        pid_t pid = Start(words);
        if (pid <= 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) < 0) return -1;
        // A process ended by a signal has no exit code and gives -1, which no real exit code (0 to
        // 255) can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The first start plays the tutorial: the commands that say "a returning start" come after one.
    void FirstStart() const { ASSERT_EQ(Run(Words("build/release/beatbounce --headless --seconds 4")), 0); }

    std::vector<json> Events(const std::string& rel) const {
        std::vector<json> out;
        std::istringstream in(Read(rel));
        for (std::string line; std::getline(in, line);)
            if (auto j = json::parse(line, nullptr, false); !j.is_discarded()) out.push_back(j);
        return out;
    }
    // The analytics screens reported, in order.
    std::vector<std::string> Screens() const {
        std::vector<std::string> out;
        std::istringstream in(Files::ReadAll(Data() + "/analytics.jsonl").value_or(""));
        // The discarded test has to stand first, because value() throws on something that is not
        // an object.
        for (std::string line; std::getline(in, line);)
            if (auto j = json::parse(line, nullptr, false); !j.is_discarded() && j.value("event", "") == "screen")
                out.push_back(j["params"].value("item_name", ""));
        return out;
    }
};

// Adds one entry per event, an empty one where the name is missing, so an index into this list is
// also an index into the events. The checks below rely on that.
std::vector<std::string> Names(const std::vector<json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.value("event", ""));
    return out;
}
int Count(const std::vector<json>& events, const std::string& name) {
    int n = 0;
    for (const auto& e : events) n += e.value("event", "") == name;
    return n;
}
// Matches the start of the scene's name, so "Theme" fits every play scene whose name begins with
// it.
bool SceneLoaded(const std::vector<json>& events, const std::string& prefix) {
    for (const auto& e : events)
        if (e.value("event", "") == "scene_loaded" && e.value("scene", "").rfind(prefix, 0) == 0) return true;
    return false;
}
// A picture that is not one flat colour.
void ExpectPicture(const std::string& path) {
    // Compares two points, one at a quarter of the width and height, the other at half the width
    // and three quarters of the height. The differences of red, green and blue are added up: 0.10
    // against 0.11 in all three gives 0.03, just enough to pass.
    auto pic = Picture::Load(path);
    ASSERT_TRUE(pic) << path;
    const Color a = pic->Get(pic->width() / 4, pic->height() / 4), b = pic->Get(pic->width() / 2, pic->height() * 3 / 4);
    EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.02f) << path;
}
// A probe appended to a command: a button that is there only on the screen the text names.
std::vector<std::string> With(std::vector<std::string> words, std::initializer_list<std::string> more) {
    // Takes the words by value, so the caller's list stays as it was.
    words.insert(words.end(), more);
    return words;
}
void ExpectClicked(const Room& room, const std::string& name) {
    const std::string log = room.Log();
    // The word "at" after the name keeps "No" from matching a longer name that begins with it. On
    // failure only the last 3000 characters of the log are printed.
    EXPECT_NE(log.find("NamedClicks.Click " + name + " at"), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

struct Check {
    const char* what;                                   // what the README says, for the failure text
    std::function<bool(const std::string&)> matches;    // which README command it is
    // Gets every README command that matches, in README order. Most checks use just the first.
    std::function<void(const std::vector<std::string>& commands)> run;
};

// The returned function keeps its own copies of both texts, as it is stored in the list of checks
// and used long after this call.
std::function<bool(const std::string&)> Contains(std::string a, std::string b = "") {
    return [a, b](const std::string& cmd) { return cmd.find(a) != std::string::npos && cmd.find(b) != std::string::npos; };
}

// Starts out empty and is filled by the sign-in check, so a run that leaves that check out starts
// no server. The reference lets the check put the server in place, and it then lives until the
// test program ends.
std::unique_ptr<CloudDbServer>& Cloud() {
    static std::unique_ptr<CloudDbServer> server;
    return server;
}

// Built once, on the first call, so references and indexes into it stay good for the whole
// program. Every README command must match exactly one entry. A command that only makes sense
// after another is therefore run by that other command's check, and its own entry does nothing.
const std::vector<Check>& Checks() {
    static const std::vector<Check> checks = {
        {"--help lists the data folder, the scene names, the deployment settings and the autoplay modes",
         Contains(" --help"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             ASSERT_EQ(room.Run(Words(cmds[0])), 0);
             const std::string out = room.Read("out.txt");
             for (const char* want : {"Data folder:", "Scenes for --scene:", "RenderGallery", "Deployment settings for --set",
                                      "AdKitOutcome=watch", "miss:N", "lift:N", "offset:D"})
                 EXPECT_NE(out.find(want), std::string::npos) << want;
         }},
        {"the render gallery's screenshot", Contains("--scene RenderGallery"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             ASSERT_EQ(room.Run(Words(cmds[0])), 0);
             ExpectPicture(room.Path("gallery.png"));
         }},
        {"a tap on the settings tab's button, on a returning start", Contains("--tap 486,905@5"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             room.FirstStart();
             // The probe comes at 6.6, after the README's tap at 5. If the tap missed the settings
             // tab, there would be no MusicSwitch to click and the log would lack its line.
             ASSERT_EQ(room.Run(With(Words(cmds[0]), {"--click", "MusicSwitch@6.6"})), 0);
             ExpectPicture(room.Path("settings.png"));
             auto screens = room.Screens();
             ASSERT_FALSE(screens.empty());
             EXPECT_EQ(screens.back(), "SETTINGS");
             ExpectClicked(room, "MusicSwitch");  // only the settings tab has it
         }},
        {"the back key on home asks whether to quit", Contains("--back 5"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             room.FirstStart();
             // The exit question's "No" is the only one on home.
             ASSERT_EQ(room.Run(With(Words(cmds[0]), {"--click", "No@6.6"})), 0);
             // The picture alone would not tell the question from plain home, so the logged click
             // on "No" is what proves it was open.
             ExpectPicture(room.Path("exit.png"));
             ExpectClicked(room, "No");
         }},
        {"a named click on the settings tab", Contains("--click Settings@5"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             room.FirstStart();
             ASSERT_EQ(room.Run(With(Words(cmds[0]), {"--click", "MusicSwitch@6.6"})), 0);
             ExpectPicture(room.Path("settings.png"));
             EXPECT_EQ(room.Screens().back(), "SETTINGS");
             ExpectClicked(room, "MusicSwitch");
         }},
        {"a recorded run replayed takes the same course", Contains("--record-input in.jsonl"),
         [](const std::vector<std::string>& cmds) {
             // Both commands run in the same room, because the replay reads the in.jsonl that the
             // recording leaves there.
             Room room;
             std::string replay;
             for (const auto& c : ReadmeCommands())
                 if (c.find("--replay in.jsonl") != std::string::npos) replay = c;
             ASSERT_FALSE(replay.empty()) << "the replay command beside the recording";
             ASSERT_EQ(room.Run(Words(cmds[0])), 0);
             ASSERT_EQ(room.Run(Words(replay)), 0);
             // Real times differ between two runs, so they are taken out of both lists before
             // comparing.
             auto strip = [](std::vector<json> v) {
                 for (auto& e : v) e.erase("since_start");
                 return v;
             };
             auto rec = strip(room.Events("rec.jsonl")), rep = strip(room.Events("rep.jsonl"));
             // Without this, two runs that recorded nothing would compare equal and pass.
             ASSERT_GT(Count(rec, "landing"), 10);
             EXPECT_EQ(rep, rec);
         }},
        {"(the replay, run with its recording above)", Contains("--replay in.jsonl"), [](const std::vector<std::string>&) {}},
        {"the tool prints the tempo the game would find", Contains("beatbounce-tool tempo"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             auto words = Words(cmds[0]);
             // No shell expands the ~ here, and a user's music cannot be relied on. The packaged
             // song takes its place, with a tempo known to be 124.
             for (auto& w : words)
                 if (w == "~/Music/song.mp3") w = std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/notaderepudio.mp3";
             ASSERT_EQ(room.Run(words), 0);
             // The dot at the end accepts any decimals, such as 124.03, but neither 1240 nor
             // 123.98.
             EXPECT_NE(room.Read("out.txt").find("bpm=124."), std::string::npos) << room.Read("out.txt");
         }},
        {"a song straight into its play scene",
         [](const std::string& cmd) {
             // Recording commands use the same song options but have a check of their own. Leaving
             // them out keeps the match at one check per command.
             return cmd.find("--song assets/notaderepudio.mp3 --bpm 124 --start 0.6") != std::string::npos &&
                    cmd.find("--record-input") == std::string::npos;
         },
         [](const std::vector<std::string>& cmds) {
             // Several README commands may open a song this way, so each runs in turn in a room of
             // its own.
             for (const auto& cmd : cmds) {
                 Room room;
                 auto words = Words(cmd);
                 if (!Has(words, "--headless")) words.insert(words.end(), {"--headless"});  // no window in the suite
                 // Long runs are cut to keep the suite quick: 60 becomes 20, while 30 stays as
                 // written.
                 for (std::size_t i = 0; i + 1 < words.size(); ++i)
                     if (words[i] == "--seconds" && std::stod(words[i + 1]) > 30) words[i + 1] = "20";
                 // A command without a time limit would not end by itself here. The events file
                 // read in the last branch is also asked for only at this point, so a command with
                 // its own --seconds has to name its events file.
                 if (!Has(words, "--seconds")) words.insert(words.end(), {"--seconds", "4", "--events", "e.jsonl"});
                 ASSERT_EQ(room.Run(words), 0) << cmd;
                 if (cmd.find("--events run.jsonl") != std::string::npos) {
                     // "A run straight into play": the events file's landings carry what the text lists.
                     auto ev = room.Events("run.jsonl");
                     EXPECT_EQ(Count(ev, "run_start"), 1);
                     ASSERT_GT(Count(ev, "landing"), 20);
                     for (const auto& e : ev)
                         if (e.value("event", "") == "landing") {
                             for (const char* k : {"score", "tile", "perfect", "perfect_count", "music", "t", "since_start"})
                                 EXPECT_TRUE(e.contains(k)) << k;
                             // Looks at the first landing only, as one is enough to show which
                             // fields are written.
                             break;
                         }
                 } else {
                     EXPECT_TRUE(SceneLoaded(room.Events("e.jsonl"), "Theme")) << "opens the play scene straight away";
                     EXPECT_FALSE(SceneLoaded(room.Events("e.jsonl"), "Home"));
                 }
             }
         }},
        {"the first start's whole loop, every click of it", Contains("--click continueButton@0"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             ASSERT_EQ(room.Run(With(Words(cmds[0]), {"--events", "loop.jsonl"})), 0);
             auto ev = room.Events("loop.jsonl");
             const std::string log = Files::ReadAll(room.Path("mktemp-d/log.txt")).value_or("");
             EXPECT_EQ(log.find("NamedClicks.Pending"), std::string::npos) << "every click it lists happens\n" << log;
             for (const char* click : {"continueButton", "cancelButton", "Replay", "Home"})
                 EXPECT_NE(log.find(std::string("NamedClicks.Click ") + click + " at"), std::string::npos) << click;
             auto names = Names(ev);
             // Returns the index of the first event with that name at or after from, or
             // names.size() when there is none. A missing event therefore sorts after all others,
             // which is why some results are also compared with the size itself.
             auto at = [&](const std::string& n, std::size_t from = 0) {
                 auto it = std::find(names.begin() + static_cast<std::ptrdiff_t>(std::min(from, names.size())), names.end(), n);
                 return static_cast<std::size_t>(it - names.begin());
             };
             const std::size_t pause = at("pause"), video = at("revive_video"), declined = at("revive_declined");
             const std::size_t results = at("results"), replay = at("replay");
             EXPECT_LT(pause, video) << "the tutorial pause, then a revive by video";
             EXPECT_LT(video, declined) << "then a declined revive";
             EXPECT_LT(results, names.size());
             EXPECT_LT(results, replay) << "the results, then a replay";
             // The search begins at the replay, as the run_start of the first run would otherwise
             // satisfy it.
             EXPECT_LT(at("run_start", replay), names.size()) << "the replay plays";
             EXPECT_TRUE(SceneLoaded(std::vector<json>(ev.begin() + static_cast<std::ptrdiff_t>(std::min(replay, ev.size())), ev.end()), "Home"))
                 << "and home at the end";
         }},
        {"from home to a run and back by keys alone", Contains("--key Tab@4"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             room.FirstStart();
             ASSERT_EQ(room.Run(With(Words(cmds[0]), {"--events", "keys.jsonl"})), 0);
             auto ev = room.Events("keys.jsonl");
             auto names = Names(ev);
             // The size of the list stands for "not found". The loop does not stop at the first
             // match, so play ends up at the last play scene opened.
             std::size_t play = ev.size();
             for (std::size_t i = 0; i < ev.size(); ++i)
                 if (ev[i].value("event", "") == "scene_loaded" && ev[i].value("scene", "").rfind("Theme", 0) == 0) play = i;
             ASSERT_LT(play, ev.size()) << "Enter on Play opened the play scene";
             EXPECT_NE(std::find(names.begin() + static_cast<std::ptrdiff_t>(play), names.end(), "run_start"), names.end())
                 << "Space started the run";
             // Only events after the play scene count, since home was already loaded before it.
             // The ASSERT_LT above makes play + 1 a valid position.
             EXPECT_TRUE(SceneLoaded(std::vector<json>(ev.begin() + static_cast<std::ptrdiff_t>(play) + 1, ev.end()), "Home"))
                 << "Escape went back home";
         }},
        {"a rewarded video from the shop", Contains("--click FreeDiamonds@6"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             room.FirstStart();
             ASSERT_EQ(room.Run(Words(cmds[0])), 0);
             ExpectPicture(room.Path("video.png"));
             const std::string log = room.Log();
             EXPECT_NE(log.find("AdKit.Show rewarded"), std::string::npos);
             // Showing the video is not enough; this line is looked for because it reports the
             // reward as paid.
             EXPECT_NE(log.find("AdsManager.RewardedVideoAdRewardedEvent type:GETDIAMOND paid"), std::string::npos);
         }},
        {"the daily gift on consecutive days", Contains("ClockOffsetHours=24"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             // The first start, the claim and the next day share one room, because the second day
             // depends on what the claim saved.
             room.FirstStart();
             std::string next;
             for (const auto& c : ReadmeCommands())
                 if (c.find("ClockOffsetHours=48") != std::string::npos) next = c;
             ASSERT_FALSE(next.empty());
             ASSERT_EQ(room.Run(Words(cmds[0])), 0);
             EXPECT_NE(room.Log().find("DailyGift.Claim day:1"), std::string::npos) << "day 1 claimed";
             ASSERT_EQ(room.Run(Words(next)), 0);
             const std::string log = room.Log();
             // The search starts at the last Loading line, so lines from earlier starts cannot
             // match. If there is no such line, the start position is npos and the search fails.
             EXPECT_NE(log.find("DailyGift.Start activedDay:1", log.rfind("SceneManager.sceneLoaded Loading")), std::string::npos)
                 << "the next day, day 2 is due";
             ExpectPicture(room.Path("day2.png"));
         }},
        {"(the next day, run after the claim above)", Contains("ClockOffsetHours=48"), [](const std::vector<std::string>&) {}},
        {"signing in and the global board", Contains("--click SignIn@3"),
         [](const std::vector<std::string>& cmds) {
             if (!Cloud()) Cloud() = std::make_unique<CloudDbServer>();
             ASSERT_TRUE(Cloud()->ready()) << Cloud()->log();
             Room room;
             room.FirstStart();
             auto words = Words(cmds[0]);
             // The README's database address is replaced by that of the server started here, whose
             // port is known only at run time.
             for (auto& w : words)
                 if (w.rfind("CloudDatabaseUrl=", 0) == 0) w = "CloudDatabaseUrl=" + Cloud()->url();
             words = With(words, {"--set", "CloudUseKeyring=false", "--events", "cloud.jsonl"});
             ASSERT_EQ(room.Run(words), 0);
             auto ev = room.Events("cloud.jsonl");
             bool signedIn = false, global = false;
             // The flags stay set once seen, so the two events may come in either order and among
             // others.
             for (const auto& e : ev) {
                 signedIn = signedIn || (e.value("event", "") == "signed_in" && e.value("name", "") == "Alice");
                 global = global || (e.value("event", "") == "board" && e.value("tab", "") == "global" && e.value("board", "") == "Total");
             }
             EXPECT_TRUE(signedIn);
             EXPECT_TRUE(global);
             ExpectPicture(room.Path("board.png"));
         }},
        {"the demo content built, then served", Contains("beatbounce-tool content --out build/content"),
         [](const std::vector<std::string>& cmds) {
             Room room;
             ASSERT_EQ(room.Run(Words(cmds[0])), 0);
             for (const char* f : {"songconfig.json", "localization.csv", "remote-settings.json"})
                 EXPECT_TRUE(fs::exists(room.Path(std::string("build/content/") + f))) << f;
             EXPECT_TRUE(fs::is_directory(room.Path("build/content/songs/Preview")));
             // The server is looked up in the README as well and started in the same room, as it
             // serves the content just built.
             std::string serve;
             for (const auto& c : ReadmeCommands())
                 if (c.find("beatbounce-tool serve") != std::string::npos) serve = c;
             ASSERT_FALSE(serve.empty());
             auto words = Words(serve);
             const int port = FreePort();
             // Puts a free port in place of the README's, so the check does not clash with a
             // server already running on the machine.
             for (std::size_t i = 0; i + 1 < words.size(); ++i)
                 if (words[i] == "--port") words[i + 1] = std::to_string(port);
             // Start and not Run, because the server does not end by itself and waiting for it
             // would hang the test.
             pid_t pid = room.Start(words);
             ASSERT_GT(pid, 0);
             std::string answer;
             // Asks up to 100 times with 50 ms between, so a slow start gets at least 5 seconds,
             // and stops as soon as an answer holds 200.
             for (int i = 0; i < 100 && answer.find("200") == std::string::npos; ++i) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
                 answer = HttpGet(port, "/songconfig.json");
             }
             // The server is ended and waited for before the answer is judged, so neither a
             // running process nor a zombie is left behind. Nothing between the start check and
             // this line may return early.
             kill(pid, SIGTERM);
             waitpid(pid, nullptr, 0);
             EXPECT_NE(answer.find(" 200"), std::string::npos) << answer.substr(0, 200);
             EXPECT_NE(answer.find("\"path\""), std::string::npos) << "the catalogue";
         }},
        {"(the server, run with the content above)", Contains("beatbounce-tool serve"), [](const std::vector<std::string>&) {}},
    };
    return checks;
}

}  // namespace

TEST(ReadmeCommandsTest, EveryCommandHasItsCheckAndEveryCheckItsCommand) {
    const auto commands = ReadmeCommands();
    // An empty list, for instance from a README that could not be read, would let the loop below
    // pass without checking a thing.
    ASSERT_GT(commands.size(), 10u);
    for (const auto& cmd : commands) {
        int n = 0;
        // Counts the matching checks: 0 means a new command has none yet, 2 means that two
        // matchers overlap and one must be narrowed.
        for (const auto& c : Checks()) n += c.matches(cmd);
        EXPECT_EQ(n, 1) << "the README command\n" << cmd << "\nneeds one check here";
    }
    for (const auto& c : Checks()) {
        bool found = false;
        for (const auto& cmd : commands) found = found || c.matches(cmd);
        EXPECT_TRUE(found) << c.what << ": its command is no longer in the README";
    }
}

// The parameter is an index into Checks(), so each entry shows up and can be run as a test of its
// own.
class ReadmeCommand : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReadmeCommand, DoesWhatItsTextSays) {
    const Check& check = Checks()[GetParam()];
    std::vector<std::string> mine;
    for (const auto& cmd : ReadmeCommands())
        if (check.matches(cmd)) mine.push_back(cmd);
    if (mine.empty()) GTEST_SKIP() << "not in the README (the test above fails)";
    SCOPED_TRACE(check.what);
    // The commands are passed exactly as the README has them; each check splits them and adds its
    // probes.
    check.run(mine);
}

// The range leaves out its end, so it covers each index of the list, and a new entry gets its test
// without a change here. gtest needs the size when it registers the tests, before any of them
// runs, which works because Checks() builds its list on the first call.
INSTANTIATE_TEST_SUITE_P(Readme, ReadmeCommand, ::testing::Range<std::size_t>(0, Checks().size()));
