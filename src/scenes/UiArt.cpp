/*
 * Paints the interface's sprites from geometric shapes and hands out one shared sprite per key.
 * Each getter builds a key and passes it with a paint function to Cached, which looks in g_cache
 * first and otherwise makes the sprite from a picture supplied by PictureCache. Painters combine
 * shapes by union, intersection and subtraction and fill them back to front, in picture pixels
 * with y growing downwards. The key must name everything that changes the picture, because a hit
 * ignores the painter. The map has no lock, so the getters belong on one thread.
 */
#include "scenes/UiArt.h"

#include <cmath>
#include <map>

#include "platform/render/PictureCache.h"
#include "platform/ui/UiPainter.h"

namespace {
constexpr float kPpu = 2;
std::map<std::string, UiSpritePtr> g_cache;

// Scales the colour channels and keeps alpha; a factor below 1 darkens. Nothing is clamped, so a
// factor above 1 can push a channel past 1.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Mixes towards white at the same alpha: 0 leaves the colour as it is, 1 gives white.
Color Tint(const Color& c, float k) { return Color::Lerp(c, {1, 1, 1, c.a}, k); }
// Exact colour values: two colours never share a key.
std::string Key(const char* what, const Color& c) {
    // Nine significant digits are enough to tell any two floats apart. A float takes at most 15
    // characters in this format, so "button", four numbers, three commas and the terminator need
    // 70 bytes; a much longer prefix would need a larger buffer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%.9g,%.9g,%.9g,%.9g", what, c.r, c.g, c.b, c.a);
    return buf;
}

// The sprite of a picture painted once (kept across runs by the picture cache).
template <typename Paint>
UiSpritePtr Cached(const std::string& key, UiBorder border, Paint paint) {
    // On a hit both the border and the painter are ignored, so a key must always be used with the
    // same pair. Some painters capture their caller's locals by reference, so painting has to
    // finish before this function returns.
    auto it = g_cache.find(key);
    if (it != g_cache.end()) return it->second;
    UiSpritePtr s = UiSprite::Make(PictureCache::Get("ui." + key, paint), border, kPpu);
    g_cache[key] = s;
    return s;
}

using P = UiPainter;

// A stroke from one point to another with round ends.
P::Shape Stroke(float x0, float y0, float x1, float y1, float t) {
    // The band is the line widened by half of t along its normal on each side. From (0, 0) to (10,
    // 0) with t = 4 the normal is (0, 2), so the band runs from y = -2 to 2. For a zero length the
    // normal is set to 0, which avoids dividing by zero and leaves a dot of diameter t.
    float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    float nx = len > 0 ? -dy / len * t / 2 : 0, ny = len > 0 ? dx / len * t / 2 : 0;
    auto band = P::Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
    return P::Union(band, P::Union(P::Circle(x0, y0, t / 2), P::Circle(x1, y1, t / 2)));
}

// Takes two corners, where RoundRect takes a corner and a size. Used to cut parts away from
// circles and rings.
P::Shape Box(float x0, float y0, float x1, float y1) { return P::RoundRect(x0, y0, x1 - x0, y1 - y0, 0); }

// The digits 1 to 3 as rounded strokes, h tall, centred on (cx, cy).
P::Shape Digit(int d, float cx, float cy, float h) {
    // The coordinates are centre lines, set in by half the stroke so that the round ends reach the
    // full height. For h = 40, t is 8, and top and bottom lie 16 above and below cy.
    const float t = h * 0.2f, top = cy - h / 2 + t / 2, bottom = cy + h / 2 - t / 2, w = h * 0.62f;
    const float left = cx - w / 2 + t / 2, right = cx + w / 2 - t / 2;
    switch (d) {
        case 1:
            return P::Union(Stroke(cx + t * 0.2f, top, cx + t * 0.2f, bottom, t), Stroke(cx + t * 0.2f, top, left, top + h * 0.22f, t));
        case 2: {
            // The ring loses its lower left quarter and then its right side below 0.45 r, leaving
            // the hook of the figure. The diagonal starts at (0.8 r, 0.6 r) from the centre, a
            // point on the ring's centre line because 0.64 + 0.36 = 1, so its round end covers the
            // cut.
            const float r = (right - left) / 2, ay = top + r;
            auto arc = P::Minus(P::Ring(cx, ay, r - t / 2, r + t / 2), Box(cx - r - t, ay, cx, ay + r + t));
            arc = P::Minus(arc, Box(cx, ay + r * 0.45f, cx + r + t, ay + r + t));
            const float ex = cx + r * 0.8f, ey = ay + r * 0.6f;
            return P::Union(P::Union(arc, Stroke(ex, ey, left, bottom, t)), Stroke(left, bottom, right, bottom, t));
        }
        // Every value other than 1 and 2 is drawn as a 3, so callers must limit the digit
        // themselves, as Medal does.
        default: {
            // The two diameters add up to 1.02 of the centre-line height, so the bowls overlap
            // slightly and merge in the middle. The boxes open each bowl on its left side.
            const float r1 = (bottom - top) * 0.24f, r2 = (bottom - top) * 0.27f;
            const float c1 = top + r1, c2 = bottom - r2;
            auto upper = P::Minus(P::Ring(cx, c1, r1 - t / 2, r1 + t / 2), Box(cx - r1 - t, c1 - r1 * 0.2f, cx, c1 + r1 + t));
            auto lower = P::Minus(P::Ring(cx, c2, r2 - t / 2, r2 + t / 2), Box(cx - r2 - t, c2 - r2 - t, cx, c2 + r2 * 0.2f));
            return P::Union(upper, lower);
        }
    }
}

// Draws on a 128 by 128 picture, which makes 64 canvas units at kPpu. Each fill covers the earlier
// ones, so the order within a case is its layering. A new icon needs a case here and another in
// IconName.
PicturePtr DrawIcon(UiArt::Icon icon) {
    auto pic = std::make_shared<Picture>(128, 128);
    Picture& p = *pic;
    const Color outline{0.11f, 0.12f, 0.23f, 0.35f};
    switch (icon) {
        case UiArt::Icon::Diamond: {
            auto whole = P::Polygon({{20, 46}, {42, 18}, {86, 18}, {108, 46}, {64, 112}});
            P::Fill(p, P::Grow(whole, 4), outline);
            P::Fill(p, whole, UiArt::kCyan);
            // The crown is lightened and the middle facet below it darkened; the two side facets
            // keep the base colour from the fill above.
            P::Fill(p, P::Polygon({{20, 46}, {42, 18}, {86, 18}, {108, 46}}), Tint(UiArt::kCyan, 0.45f));
            P::Fill(p, P::Polygon({{42, 46}, {86, 46}, {64, 112}}), Shade(UiArt::kCyan, 0.85f));
            P::Fill(p, P::Polygon({{42, 18}, {54, 18}, {44, 46}, {32, 46}}), {1, 1, 1, 0.7f});
            break;
        }
        case UiArt::Icon::Star: {
            // The centre sits 4 below the picture's middle: a five-pointed star standing on two
            // points reaches 56 up but only about 45 down.
            auto star = P::Star(64, 68, 56, 24, 5);
            P::Fill(p, P::Grow(star, 5), Shade(UiArt::kOrange, 0.95f));
            P::Fill(p, star, UiArt::kYellow);
            P::Fill(p, P::Intersect(star, P::Circle(50, 50, 22)), {1, 1, 1, 0.45f});
            break;
        }
        case UiArt::Icon::Lock: {
            const Color metal = Color::FromRGBA8(0xFF, 0xB8, 0x30);
            auto shackle = P::Intersect(P::Ring(64, 56, 16, 28), P::Polygon({{0, 0}, {128, 0}, {128, 60}, {0, 60}}));
            // The legs continue the ring's band, which spans 16 to 28 from x = 64 and so 36 to 48
            // and 80 to 92. They end at y = 70, behind the body painted afterwards.
            auto legs = P::Union(P::RoundRect(36, 54, 12, 16, 2), P::RoundRect(80, 54, 12, 16, 2));
            P::Fill(p, P::Union(shackle, legs), Color::FromRGBA8(0xB8, 0xC0, 0xD0));
            auto body = P::RoundRect(24, 58, 80, 60, 16);
            P::Fill(p, P::Grow(body, 4), outline);
            P::Fill(p, body, metal);
            P::Fill(p, P::RoundRect(24, 58, 80, 18, 10), Tint(metal, 0.35f));
            P::Fill(p, P::Union(P::Circle(64, 84, 9), P::Polygon({{59, 86}, {69, 86}, {72, 106}, {56, 106}})),
                    Shade(metal, 0.45f));
            break;
        }
        case UiArt::Icon::Play: {
            P::Fill(p, P::Polygon({{38, 22}, {38, 106}, {108, 64}}), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Pause: {
            P::Fill(p, P::Union(P::RoundRect(30, 24, 24, 80, 8), P::RoundRect(74, 24, 24, 80, 8)), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Settings: {
            // Eight teeth between radius 40 and 56: only that band needs the angle.
            auto tooth = [](float x, float y) {
                // The angle gives -4 to 4 turns of the pattern; adding 8.25 keeps the value
                // positive, so fmod returns a fraction from 0 up to 1. The quarter also centres a
                // tooth on angle 0, where the fraction is 0.25, the middle of the accepted half.
                float a = std::atan2(y - 64, x - 64);
                return std::fmod(a / (2 * 3.14159265f) * 8 + 8.25f, 1.0f) < 0.5f;
            };
            auto teeth = P::Union(P::Circle(64, 64, 40), P::Intersect(P::Circle(64, 64, 56), tooth));
            P::Fill(p, P::Minus(teeth, P::Circle(64, 64, 17)), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Back: {
            P::Fill(p,
                    P::Union(P::Polygon({{16, 64}, {62, 20}, {62, 108}}), P::RoundRect(54, 50, 58, 28, 10)),
                    UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Gift: {
            const Color box = UiArt::kPink, ribbon = UiArt::kYellow;
            // Painted first so that the lid, starting at y = 42, covers the bottom of the loops,
            // which reach y = 45.
            auto bow = P::Union(P::Ring(46, 30, 6, 15), P::Ring(82, 30, 6, 15));
            P::Fill(p, bow, ribbon);
            auto body = P::RoundRect(22, 60, 84, 58, 8);
            auto lid = P::RoundRect(14, 42, 100, 24, 8);
            P::Fill(p, P::Grow(P::Union(body, lid), 4), outline);
            P::Fill(p, body, box);
            P::Fill(p, lid, Tint(box, 0.2f));
            // The strip runs the full picture height and is clipped to the box and lid, so it
            // follows their outline.
            P::Fill(p, P::Intersect(P::Union(body, lid), P::RoundRect(56, 0, 16, 128, 0)), ribbon);
            break;
        }
        case UiArt::Icon::Note: {
            auto heads = P::Union(P::Circle(40, 94, 17), P::Circle(94, 82, 17));
            auto stems = P::Union(P::RoundRect(49, 26, 9, 70, 3), P::RoundRect(103, 14, 9, 70, 3));
            auto beam = P::Polygon({{49, 26}, {112, 12}, {112, 32}, {49, 46}});
            P::Fill(p, P::Union(P::Union(heads, stems), beam), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Speaker: {
            auto body = P::Union(P::RoundRect(14, 46, 26, 36, 5), P::Polygon({{34, 46}, {68, 18}, {68, 110}, {34, 82}}));
            // Keeps only what lies right of x = 76, which turns the full rings around the cone's
            // edge into sound waves.
            auto right = P::Polygon({{76, 0}, {128, 0}, {128, 128}, {76, 128}});
            auto waves = P::Union(P::Intersect(P::Ring(68, 64, 18, 27), right), P::Intersect(P::Ring(68, 64, 36, 45), right));
            P::Fill(p, P::Union(body, waves), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Globe: {
            // An ellipse's rim, tested only inside its bounds.
            auto meridian = P::Intersect(P::RoundRect(42, 16, 44, 96, 0), [](float x, float y) {
                // d is the squared distance in units of the half axes, 22 and 48. The lower limit
                // of 0.6 is about 0.77 of the radius, so the rim is about 5 pixels wide at the
                // sides and 11 at the poles.
                float dx = (x - 64) / 22, dy = (y - 64) / 48;
                float d = dx * dx + dy * dy;
                return d <= 1 && d >= 0.6f;
            });
            auto inside = P::Circle(64, 64, 46);
            auto lines = P::Union(P::RoundRect(14, 60, 100, 8, 4),
                                  P::Union(P::RoundRect(0, 36, 128, 7, 3), P::RoundRect(0, 85, 128, 7, 3)));
            // The bars are longer than the globe is wide. Clipping them at radius 46 ends them
            // inside the outer ring's band of 40 to 49, so they join it without sticking out.
            auto grid = P::Intersect(inside, P::Union(P::Union(meridian, lines), P::RoundRect(60, 14, 8, 100, 4)));
            P::Fill(p, P::Union(P::Ring(64, 64, 40, 49), grid), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Info: {
            P::Fill(p, P::Union(P::Circle(64, 28, 13), P::RoundRect(52, 52, 24, 62, 9)), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Chevron: {
            P::Fill(p, P::Polygon({{40, 18}, {66, 18}, {104, 64}, {66, 110}, {40, 110}, {78, 64}}), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::ChevronLeft: {
            // The right chevron mirrored by x to 128 - x, for example 104 to 24; change both
            // together.
            P::Fill(p, P::Polygon({{88, 18}, {62, 18}, {24, 64}, {62, 110}, {88, 110}, {50, 64}}), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Person: {
            auto head = P::Circle(64, 44, 24);
            // The circle's top is at y = 74 and the head ends at 68, which leaves a gap of 6
            // pixels between them.
            auto shoulders = P::Intersect(P::Circle(64, 126, 52), Box(0, 0, 128, 116));
            P::Fill(p, P::Union(head, shoulders), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Egg: {
            // Narrower at the top, as an egg is.
            auto egg = [](float x, float y) {
                // Two half ellipses that meet at y = 74, the upper 58 tall and the lower 44. The
                // egg therefore spans y from 16 to 118, the same range as the gradient's rectangle
                // below.
                float dx = (x - 64) / 40, dy = (y - 74) / (y < 74 ? 58.0f : 44.0f);
                return dx * dx + dy * dy <= 1;
            };
            const Color shell = Color::FromRGBA8(0xFF, 0xF1, 0xD6);
            P::Fill(p, P::Grow(egg, 4), outline);
            P::FillVertical(p, egg, UiArt::kWhite, shell, {24, 16, 80, 102});
            // The lower edge repeats the upper one 16 pixels further down. The band is wider than
            // the egg and relies on the clip in the fill.
            auto zig = P::Polygon({{20, 70}, {36, 58}, {50, 70}, {64, 58}, {78, 70}, {92, 58}, {108, 70},
                                   {108, 86}, {92, 74}, {78, 86}, {64, 74}, {50, 86}, {36, 74}, {20, 86}});
            P::Fill(p, P::Intersect(egg, zig), UiArt::kPink);
            for (float x : {44.0f, 64.0f, 84.0f}) P::Fill(p, P::Intersect(egg, P::Circle(x, 100, 6)), UiArt::kCyan);
            P::Fill(p, P::Intersect(egg, P::Circle(64, 40, 5)), UiArt::kPurple);
            P::Fill(p, P::Intersect(egg, P::RoundRect(40, 28, 12, 30, 6)), {1, 1, 1, 0.7f});
            break;
        }
        case UiArt::Icon::Check: {
            P::Fill(p, P::Polygon({{14, 66}, {32, 48}, {54, 70}, {98, 24}, {116, 42}, {54, 106}}), UiArt::kWhite);
            break;
        }
        case UiArt::Icon::Trophy: {
            const Color gold = Color::FromRGBA8(0xFF, 0xC2, 0x33);
            auto cup = P::Union(P::Intersect(P::Circle(64, 30, 44), P::RoundRect(20, 16, 88, 56, 0)),
                                P::RoundRect(28, 14, 72, 10, 4));
            auto handles = P::Union(P::Ring(28, 40, 8, 16), P::Ring(100, 40, 8, 16));
            auto stem = P::Union(P::RoundRect(56, 70, 16, 26, 4), P::RoundRect(36, 94, 56, 18, 6));
            auto all = P::Union(P::Union(cup, handles), stem);
            // Grown as one shape: the outline is translucent, so outlining the parts one by one
            // would darken it where they overlap.
            P::Fill(p, P::Grow(all, 4), outline);
            P::Fill(p, all, gold);
            P::Fill(p, P::Intersect(cup, P::RoundRect(36, 18, 14, 44, 7)), {1, 1, 1, 0.5f});
            break;
        }
    }
    return pic;
}
}  // namespace

// Each distinct colour, alpha included, adds a sprite that stays until Clear, so a colour that
// changes continuously would keep filling the cache. The body ends at y = 100 and the lip at 112,
// which leaves 12 pixels of lip showing. The 34-pixel corners fit inside the 36-pixel side borders
// and keep their shape when stretched.
UiSpritePtr UiArt::Button(const Color& color) {
    return Cached(Key("button", color), {36, 44, 36, 40}, [&] {
        auto pic = std::make_shared<Picture>(96, 112);
        P::Fill(*pic, P::RoundRect(0, 10, 96, 102, 34), Shade(color, 0.72f));  // the lip
        UiRect body{0, 0, 96, 100};
        P::FillVertical(*pic, P::RoundRect(0, 0, 96, 100, 34), Tint(color, 0.18f), color, body);
        P::Fill(*pic, P::RoundRect(10, 5, 76, 26, 13), {1, 1, 1, 0.16f});
        return pic;
    });
}

UiSpritePtr UiArt::Panel() {
    return Cached("panel", {48, 50, 48, 48}, [] {
        auto pic = std::make_shared<Picture>(128, 128);
        P::Fill(*pic, P::RoundRect(0, 4, 128, 124, 44), {0, 0, 0, 0.18f});  // soft lower edge
        // Ends 6 pixels above the picture's bottom, which is where the translucent edge shows.
        P::Fill(*pic, P::RoundRect(0, 0, 128, 122, 44), UiArt::kWhite);
        return pic;
    });
}

UiSpritePtr UiArt::Card() {
    return Cached("card", {32, 32, 32, 32}, [] {
        auto pic = std::make_shared<Picture>(96, 96);
        P::Fill(*pic, P::RoundRect(0, 0, 96, 96, 28), {0.86f, 0.88f, 0.93f, 1});
        // Inset by 3 pixels at the left, top and right and by 5 at the bottom, so the rim looks
        // heavier below.
        P::Fill(*pic, P::RoundRect(3, 3, 90, 88, 25), UiArt::kWhite);
        return pic;
    });
}

UiSpritePtr UiArt::Pill() {
    // The radius is half the height, and the borders leave 2 columns and 2 rows in the middle to
    // stretch. Drawn less than 64 pixels high, the ends have no room for their full curve.
    return Cached("pill", {32, 31, 32, 31}, [] {
        auto pic = std::make_shared<Picture>(66, 64);
        P::Fill(*pic, P::RoundRect(0, 0, 66, 64, 32), UiArt::kWhite);
        return pic;
    });
}

UiSpritePtr UiArt::BarTrack() {
    return Cached("bartrack", {32, 31, 32, 31}, [] {
        auto pic = std::make_shared<Picture>(66, 64);
        P::Fill(*pic, P::RoundRect(0, 0, 66, 64, 32), {0.07f, 0.08f, 0.18f, 0.55f});
        return pic;
    });
}

UiSpritePtr UiArt::BarFill() {
    return Cached("barfill", {32, 31, 32, 31}, [] {
        auto pic = std::make_shared<Picture>(66, 64);
        // Inset by 4 pixels within a picture of the track's size and borders, so a track drawn in
        // the same rectangle shows as a rim. The gradient covers just the inset height, 4 to 60.
        P::FillVertical(*pic, P::RoundRect(4, 4, 58, 56, 28), UiArt::kWhite, {0.85f, 0.87f, 0.92f, 1}, {0, 4, 66, 56});
        P::Fill(*pic, P::RoundRect(14, 10, 38, 12, 6), {1, 1, 1, 0.6f});
        return pic;
    });
}

UiSpritePtr UiArt::Circle() {
    return Cached("circle", {}, [] {
        auto pic = std::make_shared<Picture>(128, 128);
        // The radius stops half a pixel short of the picture's edge. Disc and Ring use the same
        // outer radius, so the three line up when stacked.
        P::Fill(*pic, P::Circle(64, 64, 63.5f), UiArt::kWhite);
        return pic;
    });
}

UiSpritePtr UiArt::Disc() {
    return Cached("disc", {}, [] {
        auto pic = std::make_shared<Picture>(128, 128);
        P::FillVertical(*pic, P::Circle(64, 64, 63.5f), UiArt::kWhite, {0.80f, 0.82f, 0.88f, 1}, {0, 0, 128, 128});
        P::Fill(*pic, P::Ring(64, 64, 58, 63.5f), {0, 0, 0, 0.08f});
        // The highlight circle alone would reach about 65 from the centre, so it is clipped to 56
        // to stay within the darker rim.
        P::Fill(*pic, P::Intersect(P::Circle(64, 64, 56), P::Circle(50, 36, 34)), {1, 1, 1, 0.35f});
        return pic;
    });
}

UiSpritePtr UiArt::Ring() {
    return Cached("ring", {}, [] {
        auto pic = std::make_shared<Picture>(128, 128);
        P::Fill(*pic, P::Ring(64, 64, 55, 63.5f), UiArt::kWhite);
        return pic;
    });
}

UiSpritePtr UiArt::Medal(int rank, bool total) {
    // Limits the rank before it enters the key or the metal table: 0 becomes 1 and 7 becomes 3.
    // Out-of-range ranks thus share the entries of valid ones, and the index stays within 0 to 2.
    rank = rank < 1 ? 1 : rank > 3 ? 3 : rank;
    return Cached(std::string("medal") + std::to_string(rank) + (total ? "t" : "s"), {}, [rank, total] {
        const Color metals[3] = {Color::FromRGBA8(0xFF, 0xC4, 0x2E), Color::FromRGBA8(0xC6, 0xCE, 0xDA),
                                 Color::FromRGBA8(0xE0, 0x8E, 0x4E)};
        const Color metal = metals[rank - 1];
        const Color ribbonA = total ? UiArt::kPurple : UiArt::kBlue, ribbonB = total ? UiArt::kPink : UiArt::kCyan;
        auto pic = std::make_shared<Picture>(128, 128);
        Picture& p = *pic;
        const float cx = 64, cy = 54;
        // Two ribbon tails with notched ends behind the disc.
        P::Fill(p, P::Polygon({{44, 60}, {64, 64}, {50, 124}, {40, 112}, {28, 118}}), ribbonA);
        P::Fill(p, P::Polygon({{84, 60}, {64, 64}, {78, 124}, {88, 112}, {100, 118}}), ribbonB);
        P::Fill(p, P::Circle(cx, cy + 3, 47), {0, 0, 0, 0.18f});  // its shadow
        // The discs are stacked from large to small, and each leaves a rim of the one beneath. A
        // total medal has 5 pixels of white and 6 of dark metal around its face; a plain one has 7
        // of dark metal.
        if (total) P::Fill(p, P::Circle(cx, cy, 48), UiArt::kWhite);
        P::Fill(p, P::Circle(cx, cy, total ? 43 : 46), Shade(metal, 0.78f));
        P::FillVertical(p, P::Circle(cx, cy, total ? 37 : 39), Tint(metal, 0.45f), metal, {cx - 40, cy - 40, 80, 80});
        if (total) P::Fill(p, P::Star(cx, cy - 27, 8, 3.5f, 5), UiArt::kWhite);
        // The number, pressed into the metal: a light edge under a darker figure.
        const float dy = total ? 4 : 0;
        P::Fill(p, Digit(rank, cx, cy + dy + 1.5f, 40), {1, 1, 1, 0.55f});
        P::Fill(p, Digit(rank, cx, cy + dy, 40), Shade(metal, 0.5f));
        P::Fill(p, P::Intersect(P::Circle(cx, cy, 39), P::Circle(cx - 14, cy - 20, 20)), {1, 1, 1, 0.25f});
        return pic;
    });
}

UiSpritePtr UiArt::IconSprite(Icon icon) {
    // The name is the whole identity of the picture, so two icons with the same name would share
    // one sprite.
    return Cached(std::string("icon.") + IconName(icon), {}, [&] { return DrawIcon(icon); });
}

// The names also serve as cache keys, so they must stay distinct. An icon added after Egg also
// needs kIcons changed, since that count is taken from Egg.
const char* UiArt::IconName(Icon icon) {
    switch (icon) {
        case Icon::Diamond: return "diamond";
        case Icon::Star: return "star";
        case Icon::Lock: return "lock";
        case Icon::Play: return "play";
        case Icon::Pause: return "pause";
        case Icon::Settings: return "settings";
        case Icon::Back: return "back";
        case Icon::Gift: return "gift";
        case Icon::Trophy: return "trophy";
        case Icon::Note: return "note";
        case Icon::Speaker: return "speaker";
        case Icon::Globe: return "globe";
        case Icon::Info: return "info";
        case Icon::Chevron: return "chevron";
        case Icon::Check: return "check";
        case Icon::ChevronLeft: return "chevronleft";
        case Icon::Person: return "person";
        case Icon::Egg: return "egg";
    }
    return "";
}

// Empties only the sprite map; the picture cache is not touched, so the next request makes a new
// sprite from whatever picture that cache returns.
void UiArt::Clear() { g_cache.clear(); }
