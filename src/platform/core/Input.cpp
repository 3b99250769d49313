#include "platform/core/Input.h"

#include <SDL.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/Time.h"
#include "platform/render/Window.h"

bool Input::multiTouchEnabled = true;

namespace {
using Kind = InputEvent::Kind;

bool g_installed = false;
bool g_down = false, g_held = false, g_up = false, g_back = false, g_key = false;
double g_downAt = 0, g_keyAt = 0;
Vector3 g_pos{};
int g_width = 540, g_height = 960;
std::vector<InputEvent> g_queue;
SDL_FingerID g_finger = 0;
bool g_fingerActive = false;
bool g_textEntry = false;
std::string g_typed, g_injectedText;
int g_erased = 0;

// Every input goes through here, whatever its source, so a recording holds all of them.
void Apply(InputEvent e) {
    if ((e.kind == Kind::Press || e.kind == Kind::Key) && e.at < 0) e.at = Time::UnscaledNow();
    InputRecorder::Record(e);
    switch (e.kind) {
        case Kind::Press:
            g_pos = {e.x, e.y, 0};
            if (!g_held) {
                g_down = true;
                g_downAt = e.at;
            }
            g_held = true;
            break;
        case Kind::Move: g_pos = {e.x, e.y, 0}; break;
        case Kind::Release:
            if (g_held) g_up = true;
            g_held = false;
            break;
        case Kind::Back: g_back = true; break;
        case Kind::Key:
            if (!g_key) g_keyAt = e.at;
            g_key = true;
            break;
        case Kind::Size: Input::SetScreenSize(static_cast<int>(e.x), static_cast<int>(e.y)); break;
        case Kind::Pause: Engine::ApplicationPause(true); break;
        case Kind::Resume: Engine::ApplicationPause(false); break;
        case Kind::Quit: Engine::Quit(); break;
    }
}
void Apply(Kind k, float x = 0, float y = 0, double at = -1) { Apply(InputEvent{k, x, y, at}); }

// An SDL event's moment on the unscaled scale (SDL stamps events in milliseconds of its ticks).
double EventMoment(Uint32 stamp) {
    double now = Time::UnscaledNow();
    double ago = static_cast<double>(static_cast<Uint32>(SDL_GetTicks() - stamp)) / 1000.0;
    return ago < 1.0 ? now - ago : now;  // a wrapped or odd stamp: the frame's moment
}

bool IsBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

void ReadSdl() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (Window::HandleEvent(e)) continue;  // the window's own keys (F11)
        switch (e.type) {
            case SDL_QUIT: Apply(Kind::Quit); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: Apply(Kind::Pause); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: Apply(Kind::Resume); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Apply(Kind::Size, static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
                        break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches also arrive as mouse events; the finger events below handle them.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Apply(Kind::Press, static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                          EventMoment(e.button.timestamp));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Apply(Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    Apply(Kind::Move, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    Apply(Kind::Release);
                }
                break;
            case SDL_FINGERDOWN:
                if (g_fingerActive && !Input::multiTouchEnabled) break;  // a second finger is ignored
                g_finger = e.tfinger.fingerId;
                g_fingerActive = true;
                Apply(Kind::Press, e.tfinger.x * g_width, e.tfinger.y * g_height, EventMoment(e.tfinger.timestamp));
                break;
            case SDL_FINGERMOTION:
                if (g_fingerActive && e.tfinger.fingerId == g_finger)
                    Apply(Kind::Move, e.tfinger.x * g_width, e.tfinger.y * g_height);
                break;
            case SDL_FINGERUP:
                if (g_fingerActive && e.tfinger.fingerId == g_finger) {
                    g_fingerActive = false;
                    Apply(Kind::Move, e.tfinger.x * g_width, e.tfinger.y * g_height);
                    Apply(Kind::Release);
                }
                break;
            case SDL_TEXTINPUT:
                if (g_textEntry) g_typed += e.text.text;
                break;
            case SDL_KEYDOWN:
                if (g_textEntry && e.key.keysym.sym == SDLK_BACKSPACE) {
                    ++g_erased;
                    break;
                }
                if (!e.key.repeat && !IsBackKey(e.key.keysym.sym)) Apply(Kind::Key, 0, 0, EventMoment(e.key.timestamp));
                break;
            case SDL_KEYUP:
                if (g_textEntry && e.key.keysym.sym == SDLK_BACKSPACE) break;
                if (IsBackKey(e.key.keysym.sym)) Apply(Kind::Back);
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

void Input::BeginTextEntry() {
    g_textEntry = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
}

void Input::EndTextEntry() {
    g_textEntry = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
}

bool Input::TextEntryActive() { return g_textEntry; }
const std::string& Input::TypedText() { return g_typed; }
int Input::TextErased() { return g_erased; }
void Input::InjectText(const std::string& text) { g_injectedText += text; }

void Input::Pump() {
    g_down = g_up = g_back = g_key = false;
    g_typed.clear();
    g_erased = 0;
    if (g_textEntry) g_typed.swap(g_injectedText);
    g_injectedText.clear();
    if (InputRecorder::Replaying()) {
        // The recorded inputs only: nothing injected or read from a window joins them.
        g_queue.clear();
        for (const InputEvent& e : InputRecorder::ReplayFrame()) Apply(e);
        return;
    }
    // Two buffers swapped each frame keep their capacity (no allocation in a steady frame).
    static std::vector<InputEvent> queue;
    queue.clear();
    queue.swap(g_queue);
    for (const InputEvent& e : queue) Apply(e);
    ReadSdl();
}

bool Input::PointerDown() { return g_down; }
bool Input::PointerHeld() { return g_held; }
bool Input::PointerUp() { return g_up; }
Vector3 Input::PointerPosition() { return g_pos; }
bool Input::BackReleased() { return g_back; }
bool Input::AnyKeyDown() { return g_key; }
double Input::PointerDownTime() { return g_downAt; }
double Input::KeyDownTime() { return g_keyAt; }

int Input::ScreenWidth() { return g_width; }
int Input::ScreenHeight() { return g_height; }
void Input::SetScreenSize(int width, int height) {
    if (width > 0) g_width = width;
    if (height > 0) g_height = height;
}

void Input::InjectPress(float x, float y, double at) {
    Install();
    g_queue.push_back({Kind::Press, x, y, at});
}
void Input::InjectMove(float x, float y) {
    Install();
    g_queue.push_back({Kind::Move, x, y});
}
void Input::InjectRelease() {
    Install();
    g_queue.push_back({Kind::Release});
}
void Input::InjectBack() {
    Install();
    g_queue.push_back({Kind::Back});
}
void Input::InjectKey(double at) {
    Install();
    g_queue.push_back({Kind::Key, 0, 0, at});
}

void Input::Reset() {
    g_down = g_held = g_up = g_back = g_key = false;
    g_downAt = g_keyAt = 0;
    g_pos = {};
    g_queue.clear();
    g_fingerActive = false;
    multiTouchEnabled = true;
    g_width = 540;
    g_height = 960;
}
