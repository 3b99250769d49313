/*
 * Turns scripted events, SDL events and held play keys into one per-frame state of pointer, keys,
 * wheel and stick. Pump clears the frame's flags, then applies either the recorded events of a
 * replay or, in this order, the injected queue, ReadSdl and StepKeyFinger. All of these end in
 * Apply, which records the event and changes the shared g_ state that the getters return; typed
 * text, erasures and shift bypass it. Press moments come from Watch, which dates presses as SDL
 * queues them and leaves the dates for EventMoment to match.
 */
#include "platform/core/Input.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/LoopHooks.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/Time.h"
#include "platform/core/XPressStamp.h"

bool Input::multiTouchEnabled = true;
bool Input::keyFingerEnabled = true;
float Input::keySteerSpeed = 0.5f;

namespace {
using Kind = InputEvent::Kind;

// Reset leaves this set, because the pump stays registered with LoopHooks and a second one would
// run the input step twice a frame.
bool g_installed = false;
bool (*g_eventFilter)(const SDL_Event&) = nullptr;
bool g_down = false, g_held = false, g_up = false, g_back = false, g_key = false;
double g_downAt = 0, g_keyAt = 0;
Vector3 g_pos{};
int g_width = 540, g_height = 960;
// Filled by the Inject calls and drained by Pump. It has no lock, so injecting belongs on the
// thread that pumps.
std::vector<InputEvent> g_queue;
// Meaningful only while g_fingerActive is true.
SDL_FingerID g_finger = 0;
bool g_fingerActive = false;
bool g_textEntry = false;
std::string g_typed, g_injectedText;
int g_erased = 0;

// Count sizes the key arrays, so it has to stay the last enumerator of Input::Key.
constexpr std::size_t kKeys = static_cast<std::size_t>(Input::Key::Count);
std::array<bool, kKeys> g_keyHeld{}, g_keyDown{}, g_keyUp{};
bool g_shift = false;
float g_wheelX = 0, g_wheelY = 0;
float g_stickX = 0;
// The finger that keys and the gamepad hold down (see keyFingerEnabled).
bool g_keyFinger = false;
float g_keyFingerX = 0;
std::vector<SDL_GameController*> g_pads;

// Raises the down and up flags only on a change, so a repeated press is not a second KeyDown. A
// key pressed and released within one frame ends with both flags set and held false. Codes outside
// the enum, such as -1 for a key without a number here, are ignored.
void SetKey(float code, bool down) {
    if (code < 0 || code >= static_cast<float>(kKeys)) return;
    auto i = static_cast<std::size_t>(code);
    if (down && !g_keyHeld[i]) g_keyDown[i] = true;
    if (!down && g_keyHeld[i]) g_keyUp[i] = true;
    g_keyHeld[i] = down;
}

// Every input goes through here, whatever its source, so a recording holds all of them.
void Apply(InputEvent e) {
    // The moment is filled in before recording, so the recording holds the time itself and a
    // replay does not date the press anew.
    if ((e.kind == Kind::Press || e.kind == Kind::Key) && e.at < 0) e.at = Time::UnscaledNow();
    InputRecorder::Record(e);
    switch (e.kind) {
        case Kind::Press:
            g_pos = {e.x, e.y, 0};
            // A press while the pointer is already down only moves it: no new PointerDown, and the
            // first press keeps its moment.
            if (!g_held) {
                g_down = true;
                g_downAt = e.at;
            }
            g_held = true;
            break;
        case Kind::Move: g_pos = {e.x, e.y, 0}; break;
        case Kind::Release:
            // A release with nothing held raises no flag, so PointerUp always follows a press.
            if (g_held) g_up = true;
            g_held = false;
            break;
        case Kind::Back: g_back = true; break;
        case Kind::Key:
            // With several keys in one frame, KeyDownTime belongs to the first. Code -1 still
            // counts for AnyKeyDown, though SetKey drops it.
            if (!g_key) g_keyAt = e.at;
            g_key = true;
            SetKey(e.x, true);
            break;
        case Kind::KeyUp: SetKey(e.x, false); break;
        case Kind::Wheel:
            g_wheelX += e.x;
            g_wheelY += e.y;
            break;
        case Kind::Stick: g_stickX = e.x; break;
        case Kind::Size: Input::SetScreenSize(static_cast<int>(e.x), static_cast<int>(e.y)); break;
        case Kind::Pause: LoopHooks::ApplicationPause(true); break;
        case Kind::Resume: LoopHooks::ApplicationPause(false); break;
        case Kind::Quit: LoopHooks::Quit(); break;
    }
}
void Apply(Kind k, float x = 0, float y = 0, double at = -1) { Apply(InputEvent{k, x, y, at}); }

// Presses as SDL took them in, dated then (or when the system says they happened): SDL stamps its
// events in whole milliseconds when it reads them, and a press that waited in the system for the
// frame would be dated at the frame.
struct Stamp {
    Uint32 type, timestamp;
    double moment;
};
// Guards g_stamps: SDL runs an event watch on whichever thread adds the event, while EventMoment
// reads on the pump's thread.
std::mutex g_stampMutex;
std::deque<Stamp> g_stamps;
bool g_watching = false;
bool g_finePumping = false;

// An X server stamps each key and button press on its own clock (milliseconds of the system's
// monotonic clock on a local server): the press's true moment, however late it is read.
XPressStamp::Kind g_xPress = XPressStamp::Kind::Nothing;
std::uint32_t g_xTime = 0;

// The moment of an X stamp on the unscaled scale; negative when the stamp is not on this
// machine's monotonic clock (a remote display) or is odd.
double XMoment(std::uint32_t stamp) {
    // Example: the clock reads 12.3456 s, so nowMs is 12345; a stamp of 12340 is 5 ms old, the
    // press is put at 12.3405 s, and the result is 5.1 ms before UnscaledNow.
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return -1;
    const long long nowMs = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    // Unsigned 32-bit subtraction stays right when the millisecond count wraps. A stamp ahead of
    // the clock becomes a huge age and is refused by the next test, as is one older than a second.
    const std::uint32_t agoMs = static_cast<std::uint32_t>(nowMs) - stamp;
    if (agoMs > 1000) return -1;
    const double now = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    // The stamp is the whole millisecond: the press lies within it.
    const double at = (static_cast<double>(nowMs - agoMs) + 0.5) / 1000.0;
    // The half millisecond can put the press slightly after now (clock 12.3452, press 12.3455);
    // the clamp keeps it from being dated in the future.
    return Time::UnscaledNow() - std::max(0.0, now - at);
}

int SDLCALL Watch(void*, SDL_Event* e) {
    using XKind = XPressStamp::Kind;
    // The native X event comes before the SDL press made from it, so its stamp is kept here for
    // the key or button event that follows.
    if (e->type == SDL_SYSWMEVENT) {
        std::uint32_t stamp = 0;
        if (XKind k = XPressStamp::Of(*e, stamp); k != XKind::Nothing) g_xPress = k, g_xTime = stamp;
        return 0;
    }
    double moment = -1;
    switch (e->type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
            // The stamp is used only if its kind matches this event, and it is cleared right
            // after, so it cannot date a later press.
            if (g_xPress == (e->type == SDL_KEYDOWN ? XKind::Key : XKind::Button)) moment = XMoment(g_xTime);
            g_xPress = XKind::Nothing;
            // ReadSdl never asks for the moment of a repeat, so none is stored. The test comes
            // after the clearing, since a repeat uses up its X stamp too.
            if (e->type == SDL_KEYDOWN && e->key.repeat) return 0;
            break;
        case SDL_FINGERDOWN:
        case SDL_CONTROLLERBUTTONDOWN: break;
        default: return 0;
    }
    // No usable X stamp: the moment SDL queued the event is the best one known.
    if (moment < 0) moment = Time::UnscaledNow();
    std::lock_guard lock(g_stampMutex);
    g_stamps.push_back({e->type, e->common.timestamp, moment});
    // Some presses are never looked up (right clicks, back keys, letters in a text field), so the
    // list is capped instead of growing with them.
    if (g_stamps.size() > 64) g_stamps.pop_front();
    return 0;
}

// An SDL press's moment on the unscaled scale.
double EventMoment(const SDL_Event& e) {
    {
        std::lock_guard lock(g_stampMutex);
        for (auto it = g_stamps.begin(); it != g_stamps.end(); ++it)
            if (it->type == e.type && it->timestamp == e.common.timestamp) {
                const double moment = it->moment;
                // Events are read in the order they were queued, so the entries before the match
                // belong to presses nobody asked about and go with it.
                g_stamps.erase(g_stamps.begin(), it + 1);
                return moment;
            }
    }
    double now = Time::UnscaledNow();
    // Fallback when no entry matches: the event's age by SDL's millisecond ticks. The Uint32 cast
    // keeps the difference right across a wrap of the tick count.
    double ago = static_cast<double>(static_cast<Uint32>(SDL_GetTicks() - e.common.timestamp)) / 1000.0;
    return ago < 1.0 ? now - ago : now;  // a wrapped or odd stamp: the frame's moment
}

// Moves system events into SDL's queue without taking any out, which is enough for Watch to date
// them; ReadSdl still handles them in the next frame.
void FinePump() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_PumpEvents();
}

bool IsBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

// InputEvent carries key numbers in its float x; these small whole numbers are exact there.
float Code(Input::Key k) { return static_cast<float>(k); }

// A result of -1 means a key without a number: its press still reaches AnyKeyDown, its release is
// dropped. Escape and Backspace are not listed because ReadSdl turns them into Back.
float KeyCode(SDL_Keycode k) {
    using K = Input::Key;
    switch (k) {
        case SDLK_SPACE: return Code(K::Space);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Code(K::Enter);
        case SDLK_LEFT: return Code(K::Left);
        case SDLK_RIGHT: return Code(K::Right);
        case SDLK_UP: return Code(K::Up);
        case SDLK_DOWN: return Code(K::Down);
        case SDLK_TAB: return Code(K::Tab);
        case SDLK_a: return Code(K::A);
        case SDLK_d: return Code(K::D);
        case SDLK_PAUSE: return Code(K::Pause);
        default: return -1;
    }
}

// Button B is missing on purpose: ReadSdl handles it before asking, as Back on release.
float PadCode(Uint8 b) {
    using K = Input::Key;
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return Code(K::Enter);
        case SDL_CONTROLLER_BUTTON_START: return Code(K::Pause);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Code(K::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Code(K::Right);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Code(K::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Code(K::Down);
        default: return -1;
    }
}

// An added event carries a device index, whereas a removed event carries the instance id that
// ClosePad compares; the two numbers are not interchangeable.
void OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) g_pads.push_back(c);
}

void ClosePad(SDL_JoystickID id) {
    for (auto it = g_pads.begin(); it != g_pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            g_pads.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            return;
        }
    }
}

float StickValue(Sint16 raw) {
    constexpr float kDeadZone = 0.2f;
    // The raw range is -32768 to 32767, so the lowest value would land just below -1 without the
    // clamp.
    float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < kDeadZone) return 0;
    // Stretches what lies outside the dead zone back to the full range, so steering starts from 0
    // at its edge instead of jumping to 0.2. A raw 19660 is about 0.6 and gives (0.6 - 0.2) / 0.8,
    // about 0.5.
    return (v - std::copysign(kDeadZone, v)) / (1 - kDeadZone);
}

void ReadSdl() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    // Game controllers come and go while the game runs (hot-plug events open them).
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The watch is added once; a second one would store every press twice.
    if (!g_watching) {
        g_watching = true;
        SDL_AddEventWatch(Watch, nullptr);
        XPressStamp::Enable();  // the X events' own stamps
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (g_eventFilter && g_eventFilter(e)) continue;  // the window's own keys (F11)
        switch (e.type) {
            case SDL_QUIT: Apply(Kind::Quit); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Minimising can bring both events, so ApplicationPause may be called with the
                    // same value twice in a row.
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
                          EventMoment(e));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Apply(Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    // Release carries no position, so the pointer is first moved to where the
                    // button came up.
                    Apply(Kind::Move, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    Apply(Kind::Release);
                }
                break;
            case SDL_FINGERDOWN:
                // With multi-touch on, the newest finger takes over g_finger, and moving or
                // lifting the earlier one then changes nothing.
                if (g_fingerActive && !Input::multiTouchEnabled) break;  // a second finger is ignored
                g_finger = e.tfinger.fingerId;
                g_fingerActive = true;
                // SDL gives finger positions as fractions of the window: (0.5, 0.25) on 540 x 960
                // becomes pixel (270, 240).
                Apply(Kind::Press, e.tfinger.x * g_width, e.tfinger.y * g_height, EventMoment(e));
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
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                // In a text field Backspace erases a character instead of going back.
                if (g_textEntry && e.key.keysym.sym == SDLK_BACKSPACE) {
                    // Counted before the repeat test below, so holding Backspace keeps erasing.
                    if (down) ++g_erased;
                    break;
                }
                // Letters and the space bar are text there, not game keys.
                if (g_textEntry && e.key.keysym.sym >= 32 && e.key.keysym.sym < 127) break;
                g_shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                if (down && e.key.repeat) break;
                float code = KeyCode(e.key.keysym.sym);
                if (IsBackKey(e.key.keysym.sym)) {
                    // Back acts on release; the press sends nothing, so AnyKeyDown stays false for
                    // these keys.
                    if (!down) Apply(Kind::Back);
                } else if (down) {
                    Apply(Kind::Key, code, 0, EventMoment(e));
                } else if (code >= 0) {
                    Apply(Kind::KeyUp, code);
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
                // A flipped wheel reports reversed signs; undoing that keeps y > 0 as scrolling
                // up.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
                Apply(Kind::Wheel, dx, dy);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                    if (!down) Apply(Kind::Back);
                    break;
                }
                float code = PadCode(e.cbutton.button);
                // Unlike an unknown keyboard key, an unmapped button is dropped and does not raise
                // AnyKeyDown.
                if (code < 0) break;
                if (down)
                    Apply(Kind::Key, code, 0, EventMoment(e));
                else
                    Apply(Kind::KeyUp, code);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    float v = StickValue(e.caxis.value);
                    // Only changes are sent, so jitter inside the dead zone adds nothing to a
                    // recording.
                    if (v != g_stickX) Apply(Kind::Stick, v);
                }
                break;
            default: break;
        }
    }
}

bool Held(Input::Key k) { return g_keyHeld[static_cast<std::size_t>(k)]; }

// Keys and the gamepad as one finger: down while any play key is held, dragged sideways by the
// steering keys at a steady speed, so the ball eases exactly as it does under a dragging finger.
// What it does goes through Apply like any pointer, so recordings hold it as pointer input.
void StepKeyFinger() {
    // Switching the feature off while the finger is down must lift it, or the pointer would stay
    // held with no key to release it.
    if (!Input::keyFingerEnabled) {
        if (g_keyFinger) {
            g_keyFinger = false;
            Apply(Kind::Release);
        }
        return;
    }
    using K = Input::Key;
    float steer = 0;
    if (Held(K::Left) || Held(K::A)) steer -= 1;
    if (Held(K::Right) || Held(K::D)) steer += 1;
    // Keys win over the stick. Left and Right together cancel to 0 and let the stick steer; with
    // the stick centred, the finger stays down without moving.
    if (steer == 0) steer = g_stickX;
    bool want = Held(K::Space) || Held(K::Enter) || Held(K::Left) || Held(K::Right) || Held(K::A) || Held(K::D) ||
                g_stickX != 0;
    float w = static_cast<float>(g_width), h = static_cast<float>(g_height);
    if (want && !g_keyFinger) {
        // g_keyFinger stays false here, so this is tried again each frame and the press comes once
        // the pointer is free, if a key is still held.
        if (g_held) return;  // the mouse or a finger has the pointer
        g_keyFinger = true;
        g_keyFingerX = w / 2;
        Apply(Kind::Press, g_keyFingerX, h * 0.75f);
        return;  // the press frame fixes where the drag starts
    }
    if (!want && g_keyFinger) {
        g_keyFinger = false;
        Apply(Kind::Release);
        return;
    }
    // At 540 pixels wide, speed 0.5 and a 1/60 s frame, a held key moves the finger 4.5 pixels;
    // half stick deflection moves it 2.25.
    if (g_keyFinger && steer != 0) {
        // Never clamped to the window: a finger may leave the screen while it drags.
        g_keyFingerX += steer * Input::keySteerSpeed * w * static_cast<float>(Time::unscaledDeltaTime);
        Apply(Kind::Move, g_keyFingerX, h * 0.75f);
    }
}
}  // namespace

void Input::Install() {
    if (g_installed) return;
    g_installed = true;
    LoopHooks::AddPump(LoopHooks::Phase::Input, [] { Pump(); });
}

void Input::SetFinePumping(bool on) {
    g_finePumping = on;
    Clock::SetWaitHook(on ? FinePump : nullptr);
}
bool Input::FinePumping() { return g_finePumping; }

void Input::SetEventFilter(bool (*filter)(const SDL_Event& e)) { g_eventFilter = filter; }

void Input::BeginTextEntry() {
    g_textEntry = true;
    // Without SDL video only the flag is set, which is enough for InjectText to work.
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

// Flags that describe one frame are cleared first; held keys, the stick and the pointer position
// are states and carry over until an event changes them.
void Input::Pump() {
    g_down = g_up = g_back = g_key = false;
    g_typed.clear();
    g_erased = 0;
    // Injected text becomes this frame's typed text only while text entry is on; otherwise the
    // clear below discards it.
    if (g_textEntry) g_typed.swap(g_injectedText);
    g_injectedText.clear();
    g_keyDown.fill(false);
    g_keyUp.fill(false);
    g_wheelX = g_wheelY = 0;
    // StepKeyFinger is skipped too: its presses and moves are already in the recording as pointer
    // events and would otherwise happen twice.
    if (InputRecorder::Replaying()) {
        // The recorded inputs only: nothing injected or read from a window joins them.
        g_queue.clear();
        for (const InputEvent& e : InputRecorder::ReplayFrame()) Apply(e);
        return;
    }
    // Two buffers swapped each frame keep their capacity (no allocation in a steady frame).
    static std::vector<InputEvent> queue;
    queue.clear();
    // Anything injected while these events are applied lands in g_queue for the next frame and
    // cannot disturb the loop.
    queue.swap(g_queue);
    for (const InputEvent& e : queue) Apply(e);
    ReadSdl();
    // Last, so that it sees the keys and stick of this same frame and whether the mouse or a touch
    // has taken the pointer.
    StepKeyFinger();
}

bool Input::KeyFingerDown() { return g_keyFinger; }
// k must be below Count. Escape and Backspace arrive as Back from keyboard, gamepad and injection,
// so BackReleased is the call for them.
bool Input::KeyDown(Key k) { return g_keyDown[static_cast<std::size_t>(k)]; }
bool Input::KeyHeld(Key k) { return g_keyHeld[static_cast<std::size_t>(k)]; }
bool Input::KeyUp(Key k) { return g_keyUp[static_cast<std::size_t>(k)]; }
bool Input::ShiftHeld() { return g_shift; }
float Input::WheelX() { return g_wheelX; }
float Input::WheelY() { return g_wheelY; }
float Input::StickX() { return g_stickX; }

namespace {
constexpr const char* kKeyNames[] = {"Space", "Enter", "Left", "Right",  "Up",        "Down",
                                     "Tab",   "A",     "D",    "Escape", "Backspace", "Pause"};
// The names are indexed by Input::Key, so a new key needs its name at the same position; this
// catches a missing one, not a wrong order.
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == kKeys);
}  // namespace

// Ignores case and accepts two aliases: "RETURN" gives Enter and "Esc" gives Escape. For an
// unknown name, out is left as it was.
bool Input::KeyFromName(const std::string& name, Key& out) {
    auto lower = [](std::string t) {
        // The unsigned char cast is required: std::tolower is undefined for negative char values.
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
bool Input::AnyKeyDown() { return g_key; }
// Not cleared by Pump, so it describes this frame only when PointerDown is true; KeyDownTime and
// AnyKeyDown pair up the same way.
double Input::PointerDownTime() { return g_downAt; }
double Input::KeyDownTime() { return g_keyAt; }

int Input::ScreenWidth() { return g_width; }
int Input::ScreenHeight() { return g_height; }
void Input::SetScreenSize(int width, int height) {
    // Each side is checked alone: (800, 0) on 540 x 960 gives 800 x 960, so neither side becomes
    // zero.
    if (width > 0) g_width = width;
    if (height > 0) g_height = height;
}

void Input::InjectPress(float x, float y, double at) {
    // Installing here means a queued event always has a pump to apply it, even if nobody called
    // Install before.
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
    // Code -1 raises AnyKeyDown without marking a named key as held.
    g_queue.push_back({Kind::Key, -1, 0, at});
}
void Input::InjectKey(Key k, bool down) {
    Install();
    // The back keys act on release, as from the keyboard.
    if (k == Key::Escape || k == Key::Backspace) {
        if (!down) g_queue.push_back({Kind::Back});
        return;
    }
    g_queue.push_back({down ? Kind::Key : Kind::KeyUp, static_cast<float>(k), 0, -1});
}
void Input::InjectWheel(float x, float y) {
    Install();
    g_queue.push_back({Kind::Wheel, x, y});
}
void Input::InjectStick(float x) {
    Install();
    // Taken as the final deflection: the dead zone is not applied, so an injected 0.1 does steer.
    g_queue.push_back({Kind::Stick, std::clamp(x, -1.0f, 1.0f), 0});
}

void Input::Reset() {
    g_down = g_held = g_up = g_back = g_key = false;
    g_downAt = g_keyAt = 0;
    SetFinePumping(false);
    g_pos = {};
    g_queue.clear();
    g_fingerActive = false;
    multiTouchEnabled = true;
    keyFingerEnabled = true;
    keySteerSpeed = 0.5f;
    g_keyHeld.fill(false);
    g_keyDown.fill(false);
    g_keyUp.fill(false);
    g_shift = false;
    g_wheelX = g_wheelY = g_stickX = 0;
    // Dropped without a Release event, since g_held and g_up are already cleared above.
    g_keyFinger = false;
    g_width = 540;
    g_height = 960;
}

namespace {
// Atomic because WakeWaiter may run on another thread; 0 means no event type is registered yet.
std::atomic<Uint32> g_wakeEvent{0};
}  // namespace

void Input::WaitForEvent(double seconds) {
    // Returns at once without SDL video. The timeout below is rounded up, so 0.2 ms waits 1 ms
    // instead of turning into a busy loop of zero waits.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || seconds <= 0) return;
    if (g_wakeEvent == 0) g_wakeEvent = SDL_RegisterEvents(1);
    // Null: the event is left in the queue for the pump.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000)));
}

void Input::WakeWaiter() {
    Uint32 type = g_wakeEvent;
    // Before the first WaitForEvent there is no type to send; -1 is what SDL_RegisterEvents
    // returns when it has no numbers left.
    if (type == 0 || type == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = type;
    // SDL copies the event, so the local may go out of scope. ReadSdl has no case for this type
    // and passes over it.
    SDL_PushEvent(&e);
}
