#include "platform/core/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Window.h"

bool Input::multiTouchEnabled = true;
bool Input::keyFingerEnabled = true;
float Input::keySteerSpeed = 0.25f;

namespace {
enum class Kind { Press, Move, Release, Back, KeyDown, KeyUp, Wheel, Stick };
struct Injected {
    Kind kind;
    float x, y;
    Input::Key key = Input::Key::Count;
};

constexpr std::size_t kKeys = static_cast<std::size_t>(Input::Key::Count);
std::array<bool, kKeys> g_keyHeld{}, g_keyDown{}, g_keyUp{};
bool g_shift = false;
float g_wheelX = 0, g_wheelY = 0;
float g_stickX = 0;
// The finger that keys and the gamepad hold down (see keyFingerEnabled).
bool g_keyFinger = false;
float g_keyFingerX = 0;
std::vector<SDL_GameController*> g_pads;

void SetKey(Input::Key k, bool down) {
    auto i = static_cast<std::size_t>(k);
    if (down && !g_keyHeld[i]) g_keyDown[i] = true;
    if (!down && g_keyHeld[i]) g_keyUp[i] = true;
    g_keyHeld[i] = down;
}

bool KeyFromSdl(SDL_Keycode k, Input::Key& out) {
    switch (k) {
        case SDLK_SPACE: out = Input::Key::Space; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = Input::Key::Enter; return true;
        case SDLK_LEFT: out = Input::Key::Left; return true;
        case SDLK_RIGHT: out = Input::Key::Right; return true;
        case SDLK_UP: out = Input::Key::Up; return true;
        case SDLK_DOWN: out = Input::Key::Down; return true;
        case SDLK_TAB: out = Input::Key::Tab; return true;
        case SDLK_a: out = Input::Key::A; return true;
        case SDLK_d: out = Input::Key::D; return true;
        case SDLK_ESCAPE: out = Input::Key::Escape; return true;
        case SDLK_BACKSPACE: out = Input::Key::Backspace; return true;
        case SDLK_PAUSE: out = Input::Key::Pause; return true;
        default: return false;
    }
}

bool KeyFromPad(Uint8 b, Input::Key& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = Input::Key::Enter; return true;
        case SDL_CONTROLLER_BUTTON_B: out = Input::Key::Escape; return true;
        case SDL_CONTROLLER_BUTTON_START: out = Input::Key::Pause; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Input::Key::Left; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Input::Key::Right; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Input::Key::Up; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Input::Key::Down; return true;
        default: return false;
    }
}

void OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) g_pads.push_back(c);
}

void ClosePad(SDL_JoystickID id) {
    for (auto it = g_pads.begin(); it != g_pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            g_pads.erase(it);
            return;
        }
    }
}

float StickValue(Sint16 raw) {
    constexpr float kDeadZone = 0.2f;
    float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < kDeadZone) return 0;
    return (v - std::copysign(kDeadZone, v)) / (1 - kDeadZone);
}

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
    // Game controllers come and go while the game runs (hot-plug events open them).
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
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
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                g_shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                if (!down && IsBackKey(e.key.keysym.sym)) g_back = true;
                Input::Key k;
                if (KeyFromSdl(e.key.keysym.sym, k)) SetKey(k, down);
                break;
            }
            case SDL_MOUSEWHEEL: {
                float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
                g_wheelX += dx;
                g_wheelY += dy;
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (!down && e.cbutton.button == SDL_CONTROLLER_BUTTON_B) g_back = true;
                Input::Key k;
                if (KeyFromPad(e.cbutton.button, k)) SetKey(k, down);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) g_stickX = StickValue(e.caxis.value);
                break;
            default: break;
        }
    }
}

bool Held(Input::Key k) { return g_keyHeld[static_cast<std::size_t>(k)]; }

// Keys and the gamepad as one finger: down while any play key is held, dragged sideways by the
// steering keys at a steady speed, so the ball eases exactly as it does under a dragging finger.
void StepKeyFinger() {
    if (!Input::keyFingerEnabled) {
        if (g_keyFinger) {
            g_keyFinger = false;
            Release();
        }
        return;
    }
    using K = Input::Key;
    float steer = 0;
    if (Held(K::Left) || Held(K::A)) steer -= 1;
    if (Held(K::Right) || Held(K::D)) steer += 1;
    if (steer == 0) steer = g_stickX;
    bool want = Held(K::Space) || Held(K::Enter) || steer != 0 || Held(K::Left) || Held(K::Right) ||
                Held(K::A) || Held(K::D);
    float w = static_cast<float>(g_width), h = static_cast<float>(g_height);
    if (want && !g_keyFinger) {
        if (g_held) return;  // the mouse or a finger has the pointer
        g_keyFinger = true;
        g_keyFingerX = w / 2;
        Press(g_keyFingerX, h * 0.75f);
        return;  // the press frame fixes where the drag starts
    }
    if (!want && g_keyFinger) {
        g_keyFinger = false;
        Release();
        return;
    }
    if (g_keyFinger && steer != 0) {
        // Never clamped to the window: a finger may leave the screen while it drags.
        g_keyFingerX += steer * Input::keySteerSpeed * w * static_cast<float>(Time::unscaledDeltaTime);
        Move(g_keyFingerX, h * 0.75f);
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
    g_keyDown.fill(false);
    g_keyUp.fill(false);
    g_wheelX = g_wheelY = 0;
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
            case Kind::KeyDown: SetKey(i.key, true); break;
            case Kind::KeyUp:
                if (i.key == Key::Escape || i.key == Key::Backspace) g_back = true;
                SetKey(i.key, false);
                break;
            case Kind::Wheel:
                g_wheelX += i.x;
                g_wheelY += i.y;
                break;
            case Kind::Stick: g_stickX = i.x; break;
        }
    }
    ReadSdl();
    StepKeyFinger();
}

bool Input::KeyDown(Key k) { return g_keyDown[static_cast<std::size_t>(k)]; }
bool Input::KeyHeld(Key k) { return g_keyHeld[static_cast<std::size_t>(k)]; }
bool Input::KeyUp(Key k) { return g_keyUp[static_cast<std::size_t>(k)]; }
bool Input::ShiftHeld() { return g_shift; }
float Input::WheelX() { return g_wheelX; }
float Input::WheelY() { return g_wheelY; }
float Input::StickX() { return g_stickX; }

namespace {
constexpr const char* kKeyNames[] = {"Space", "Enter", "Left", "Right", "Up", "Down", "Tab",
                                     "A",     "D",     "Escape", "Backspace", "Pause"};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == kKeys);
}  // namespace

bool Input::KeyFromName(const std::string& name, Key& out) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    std::string n = lower(name);
    if (n == "return") n = "enter";
    if (n == "esc") n = "escape";
    for (std::size_t i = 0; i < kKeys; ++i)
        if (lower(kKeyNames[i]) == n) {
            out = static_cast<Key>(i);
            return true;
        }
    return false;
}

std::string Input::KeyNames() {
    std::string out;
    for (const char* n : kKeyNames) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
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
void Input::InjectKey(Key k, bool down) {
    Install();
    g_queue.push_back({down ? Kind::KeyDown : Kind::KeyUp, 0, 0, k});
}
void Input::InjectWheel(float x, float y) {
    Install();
    g_queue.push_back({Kind::Wheel, x, y});
}
void Input::InjectStick(float x) {
    Install();
    g_queue.push_back({Kind::Stick, std::clamp(x, -1.0f, 1.0f), 0});
}

void Input::Reset() {
    g_down = g_held = g_up = g_back = false;
    g_pos = {};
    g_queue.clear();
    g_fingerActive = false;
    multiTouchEnabled = true;
    keyFingerEnabled = true;
    keySteerSpeed = 0.25f;
    g_keyHeld.fill(false);
    g_keyDown.fill(false);
    g_keyUp.fill(false);
    g_shift = false;
    g_wheelX = g_wheelY = g_stickX = 0;
    g_keyFinger = false;
    g_width = 540;
    g_height = 960;
}
