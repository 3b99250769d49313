#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "platform/core/Input.h"
#include "platform/render/Window.h"
#include "support/EngineTestBase.h"

namespace {

// A bare X server (Xvfb, no window manager) of its own, on the first free display number.
class BareXServer {
public:
    BareXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[16] = {};
        ssize_t n = pid_ > 0 ? read(fds[0], buf, sizeof buf - 1) : 0;
        close(fds[0]);
        if (n > 0) display_ = ":" + std::string(buf, static_cast<std::size_t>(n)).substr(0, std::string(buf).find('\n'));
    }
    ~BareXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The window's size as the X server has it (not as SDL believes it).
bool RealSize(const std::string& title, int& w, int& h) {
    std::string cmd = "xwininfo -name '" + title + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    std::smatch mw, mh;
    static const std::regex rw("Width: (\\d+)"), rh("Height: (\\d+)");
    if (!std::regex_search(out, mw, rw) || !std::regex_search(out, mh, rh)) return false;
    w = std::stoi(mw[1]);
    h = std::stoi(mh[1]);
    return true;
}

// Frames with a little real time between them, for the X server's answers to come back.
void Pump(int frames = 40) {
    for (int i = 0; i < frames; ++i) {
        Engine::RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Frames until the X server's window has that size and the drawing follows it; a loaded machine
// may take a while to answer.
bool SettlesAt(const std::string& title, int wantW, int wantH) {
    for (int i = 0; i < 500; ++i) {
        Engine::RunFrame();
        int w = 0, h = 0;
        if (RealSize(title, w, h) && w == wantW && h == wantH && Window::width() == w && Window::height() == h &&
            Input::ScreenWidth() == w && Input::ScreenHeight() == h)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class WindowFullScreenTest : public EngineTestBase {
protected:
    std::unique_ptr<BareXServer> x;
    void TearDown() override {
        Window::Close();  // before the server goes: a lost connection ends the process
        x.reset();
        unsetenv("DISPLAY");
        EngineTestBase::TearDown();
    }
};

// Full screen under a bare X server (nothing honours the request): the window itself covers the
// display, so what is drawn is laid out at the window's real size; it drew the display's size
// into a 540 x 960 window, a strip with Retry off screen. Leaving full screen gives the window
// back its place and size.
TEST_F(WindowFullScreenTest, WithoutAWindowManagerTheWindowCoversTheDisplayAndTheDrawingFollows) {
    if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb and xwininfo are not installed (scripts/install-deps)";
    x = std::make_unique<BareXServer>();
    ASSERT_FALSE(x->display().empty());
    setenv("DISPLAY", x->display().c_str(), 1);
    Window::Options o;
    o.title = "beatbounce-fullscreen-test";
    o.vsync = false;
    ASSERT_TRUE(Window::Open(o));
    ASSERT_EQ(Window::backend(), Window::Backend::Accelerated);
    Input::Install();
    Pump(80);  // a player's F11 comes once the window has settled
    // A loaded machine's X server may show the window later than that: wait for it to be there.
    EXPECT_TRUE(SettlesAt(o.title, 540, 960)) << "the window as it opens";
    int w = 0, h = 0;
    ASSERT_TRUE(RealSize(o.title, w, h));

    Window::SetFullscreen(true);
    EXPECT_TRUE(Window::fullscreen());
    EXPECT_TRUE(SettlesAt(o.title, 1280, 1024)) << "the window covers the display and is drawn and laid out at that size";
    ASSERT_TRUE(RealSize(o.title, w, h));
    EXPECT_EQ(Window::width(), w) << "drawn at the window's real size";
    EXPECT_EQ(Window::height(), h);
    EXPECT_EQ(Input::ScreenWidth(), w) << "the layout follows it";

    Window::SetFullscreen(false);
    EXPECT_FALSE(Window::fullscreen());
    EXPECT_TRUE(SettlesAt(o.title, 540, 960)) << "back to its own size";
    ASSERT_TRUE(RealSize(o.title, w, h));
    EXPECT_EQ(Window::width(), w);
    EXPECT_EQ(Input::ScreenWidth(), w);
}

}  // namespace
