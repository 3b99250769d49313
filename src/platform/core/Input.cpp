#include "platform/core/Input.h"

#include <SDL.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Window.h"

bool Input::multiTouchEnabled = true;

namespace {
enum class Kind { Press, Move, Release, Back };
struct Injected {
    Kind kind;
    float x, y;
};

bool g_installed = false;
bool g_down = false, g_held = false, g_up = false, g_back = false;
Vector3 g_pos{};
int g_width = 540, g_height = 960;
std::vector<Injected> g_queue;
SDL_FingerID g_finger = 0;
bool g_fingerActive = false;

void Press(float x, float y) {
    g_pos = {x, y, 0};
    if (!g_held) g_down = true;
    g_held = true;
}
void Move(float x, float y) { g_pos = {x, y, 0}; }
void Release() {
    if (g_held) g_up = true;
    g_held = false;
}

bool IsBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

void ReadSdl() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (Window::HandleEvent(e)) continue;  // the window's own keys (F11)
        switch (e.type) {
            case SDL_QUIT: Engine::Quit(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: Engine::ApplicationPause(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: Engine::ApplicationPause(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: Input::SetScreenSize(e.window.data1, e.window.data2); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches also arrive as mouse events; the finger events below handle them.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Press(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Move(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    Move(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    Release();
                }
                break;
            case SDL_FINGERDOWN:
                if (g_fingerActive && !Input::multiTouchEnabled) break;  // a second finger is ignored
                g_finger = e.tfinger.fingerId;
                g_fingerActive = true;
                Press(e.tfinger.x * g_width, e.tfinger.y * g_height);
                break;
            case SDL_FINGERMOTION:
                if (g_fingerActive && e.tfinger.fingerId == g_finger)
                    Move(e.tfinger.x * g_width, e.tfinger.y * g_height);
                break;
            case SDL_FINGERUP:
                if (g_fingerActive && e.tfinger.fingerId == g_finger) {
                    g_fingerActive = false;
                    Move(e.tfinger.x * g_width, e.tfinger.y * g_height);
                    Release();
                }
                break;
            case SDL_KEYUP:
                if (IsBackKey(e.key.keysym.sym)) g_back = true;
                break;
            default: break;
        }
    }
}
}  // namespace

void Input::Install() {
    if (g_installed) return;
    g_installed = true;
    Engine::AddPump(Engine::Phase::Input, [] { Pump(); });
}

void Input::Pump() {
    g_down = g_up = g_back = false;
    // Two buffers swapped each frame keep their capacity (no allocation in a steady frame).
    static std::vector<Injected> queue;
    queue.clear();
    queue.swap(g_queue);
    for (const Injected& i : queue) {
        switch (i.kind) {
            case Kind::Press: Press(i.x, i.y); break;
            case Kind::Move: Move(i.x, i.y); break;
            case Kind::Release: Release(); break;
            case Kind::Back: g_back = true; break;
        }
    }
    ReadSdl();
}

bool Input::PointerDown() { return g_down; }
bool Input::PointerHeld() { return g_held; }
bool Input::PointerUp() { return g_up; }
Vector3 Input::PointerPosition() { return g_pos; }
bool Input::BackReleased() { return g_back; }

int Input::ScreenWidth() { return g_width; }
int Input::ScreenHeight() { return g_height; }
void Input::SetScreenSize(int width, int height) {
    if (width > 0) g_width = width;
    if (height > 0) g_height = height;
}

void Input::InjectPress(float x, float y) {
    Install();
    g_queue.push_back({Kind::Press, x, y});
}
void Input::InjectMove(float x, float y) {
    Install();
    g_queue.push_back({Kind::Move, x, y});
}
void Input::InjectRelease() {
    Install();
    g_queue.push_back({Kind::Release, 0, 0});
}
void Input::InjectBack() {
    Install();
    g_queue.push_back({Kind::Back, 0, 0});
}

void Input::Reset() {
    g_down = g_held = g_up = g_back = false;
    g_pos = {};
    g_queue.clear();
    g_fingerActive = false;
    multiTouchEnabled = true;
    g_width = 540;
    g_height = 960;
}
