/*
 * Turns styled runs into lines of measured pieces, then paints those lines into one transparent
 * picture. Build cuts the runs into words, spaces and newlines, measures each with the fonts that
 * will draw it, and fills lines greedily; Render walks the stored lines and blends the glyphs in.
 * Render depends on the last Build, which keeps its own copy of the runs because the pieces refer
 * to them by index. Both go through SplitByFont, so measuring and drawing choose the same fonts.
 */
#include "platform/ui/UiTextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/UiFontLibrary.h"

namespace {
// Decodes one UTF-8 code point at i (advancing i); malformed bytes read as U+FFFD.
char32_t NextCodepoint(const std::string& s, std::size_t& i) {
    // The lead byte's high bits give the length; a stray continuation byte or an impossible lead
    // gives 0. Example: C3 A9 has length 2, starts as 3, and becomes (3 << 6) | 0x29 = E9.
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the bytes after it are decoded afresh. Every path
            // advances i by at least one, which the callers' loops need to end.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

// Splits text into stretches drawn with one font each (fallback fonts for missing scripts).
struct FontSpan {
    // May be null; such a span measures as zero and is not drawn. The font is not closed here.
    TTF_Font* font;
    std::string text;
};
std::vector<FontSpan> SplitByFont(const std::string& text, int px, bool bold) {
    std::vector<FontSpan> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        char32_t cp = NextCodepoint(text, i);
        TTF_Font* f = UiFontLibrary::FontFor(cp, px, bold);
        // Neighbours with the same font are joined, so they are measured and rendered in one call.
        // The original bytes are copied, not the decoded value.
        if (!out.empty() && out.back().font == f)
            out.back().text.append(text, start, i - start);
        else
            out.push_back({f, text.substr(start, i - start)});
    }
    return out;
}

int MeasureSpans(const std::vector<FontSpan>& spans) {
    int w = 0;
    for (auto& s : spans) {
        int sw = 0, sh = 0;
        if (s.font && TTF_SizeUTF8(s.font, s.text.c_str(), &sw, &sh) == 0) w += sw;
    }
    return w;
}

// Non-premultiplied "over": src onto dst at (x, y).
void BlendOnto(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    // The loops below address four bytes per pixel with alpha last, so any other format is
    // converted first; dst must already be RGBA32. The converted copy is freed at the end, while
    // src stays the caller's.
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_RGBA32 ? src
                                                                     : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    for (int sy = 0; sy < s->h; ++sy) {
        int dy = y + sy;
        // Pixels outside dst are clipped. This does happen: a fallback font with a taller ascent
        // than the line's can start above the picture.
        if (dy < 0 || dy >= dst->h) continue;
        auto* sp = static_cast<Uint8*>(s->pixels) + sy * s->pitch;
        auto* dp = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch;
        for (int sx = 0; sx < s->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            Uint8* a = sp + sx * 4;
            Uint8* b = dp + dx * 4;
            float sa = a[3] / 255.0f;
            // Skipping clear pixels also keeps oa above zero for the division below.
            if (sa <= 0) continue;
            float da = b[3] / 255.0f;
            // Colours are weighted by alpha and divided by the joint alpha. Over an empty pixel
            // (da = 0) oa equals sa, so the glyph's colour stays unchanged instead of darkening
            // towards black.
            float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k)
                b[k] = static_cast<Uint8>(std::lround((a[k] * sa + b[k] * da * (1 - sa)) / oa));
            b[3] = static_cast<Uint8>(std::lround(oa * 255));
        }
    }
    SDL_UnlockSurface(s);
    if (s != src) SDL_FreeSurface(s);
}
}  // namespace

int UiTextLayout::Measure(const std::string& text, int px, bool bold) {
    return MeasureSpans(SplitByFont(text, px, bold));
}

void UiTextLayout::Build(const std::vector<RichRun>& runs, float ppu, int wrapWidth, float lineSpacing) {
    // Pieces keep only a run index, and Render needs the colours after the caller's vector may be
    // gone.
    runs_ = runs;
    // Everything is reset, so one layout can be built again and again, as a search for a fitting
    // size does.
    lines_.clear();
    width_ = height_ = 0;
    brokeWord_ = false;
    if (!UiFontLibrary::Ready()) return;

    // Pieces: words, spaces and line breaks, each of one run.
    struct Token {
        Piece piece;
        bool newline = false;
        bool joinsPrev = false;  // continues the previous word (a style change inside a word)
    };
    std::vector<Token> tokens;
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        // Rounded to whole pixels and never below 1: size 36 at 1.5 pixels per unit gives 54.
        int px = std::max(1, static_cast<int>(std::lround(runs[r].size * ppu)));
        const std::string& t = runs[r].text;
        std::size_t i = 0;
        while (i < t.size()) {
            Token tok;
            tok.piece.run = r;
            tok.piece.px = px;
            if (t[i] == '\n') {
                tok.newline = true;
                ++i;
            } else if (t[i] == ' ') {
                std::size_t j = t.find_first_not_of(' ', i);
                if (j == std::string::npos) j = t.size();
                tok.piece.text = t.substr(i, j - i);
                tok.piece.space = true;
                i = j;
            } else {
                std::size_t j = t.find_first_of(" \n", i);
                if (j == std::string::npos) j = t.size();
                tok.piece.text = t.substr(i, j - i);
                // A word token runs up to the next space, newline or end of its run, so two in a
                // row can only come from a change of run. Marking the second keeps "un" + bold
                // "do" together when wrapping.
                tok.joinsPrev = !tokens.empty() && !tokens.back().newline && !tokens.back().piece.space;
                i = j;
            }
            if (!tok.newline) tok.piece.width = Measure(tok.piece.text, px, runs[r].bold);
            tokens.push_back(std::move(tok));
        }
    }

    // Line metrics come from the primary font, so fallback glyphs do not change the line height.
    // Without a font the pixel size stands in.
    auto metrics = [&](const Piece& p, int& ascent, int& skip) {
        TTF_Font* f = UiFontLibrary::Primary(p.px, runs_[p.run].bold);
        ascent = f ? TTF_FontAscent(f) : p.px;
        skip = f ? TTF_FontLineSkip(f) : p.px;
    };
    // Closes a line: drops trailing spaces so they don't shift centred or right-aligned text,
    // takes the tallest metrics of its pieces, stores it and leaves an empty line to go on with.
    // The two extra arguments matter only for a line without pieces, which still needs a height.
    auto finishLine = [&](Line& line, int emptyPx, bool emptyBold) {
        while (!line.pieces.empty() && line.pieces.back().space) {
            line.width -= line.pieces.back().width;
            line.pieces.pop_back();
        }
        int asc = 0, skip = 0;
        if (line.pieces.empty()) {
            TTF_Font* f = UiFontLibrary::Primary(emptyPx, emptyBold);
            asc = f ? TTF_FontAscent(f) : emptyPx;
            skip = f ? TTF_FontLineSkip(f) : emptyPx;
        }
        for (auto& p : line.pieces) {
            int a, s;
            metrics(p, a, s);
            asc = std::max(asc, a);
            skip = std::max(skip, s);
        }
        line.ascent = asc;
        line.height = static_cast<int>(std::lround(skip * lineSpacing));
        line.skip = skip;
        width_ = std::max(width_, line.width);
        lines_.push_back(std::move(line));
        line = Line{};
    };

    int basePx = runs.empty() ? 16 : std::max(1, static_cast<int>(std::lround(runs[0].size * ppu)));
    bool baseBold = !runs.empty() && runs[0].bold;
    Line line;
    std::size_t k = 0;
    while (k < tokens.size()) {
        if (tokens[k].newline) {
            finishLine(line, tokens[k].piece.px, runs[tokens[k].piece.run].bold);
            ++k;
            continue;
        }
        if (tokens[k].piece.space) {
            // Spaces at the start of a line are dropped, after a soft break as well as a hard one.
            if (!line.pieces.empty()) {
                line.width += tokens[k].piece.width;
                line.pieces.push_back(tokens[k].piece);
            }
            ++k;
            continue;
        }
        // A whole word: tokens joined without spaces between.
        std::size_t end = k + 1;
        int wordWidth = tokens[k].piece.width;
        while (end < tokens.size() && tokens[end].joinsPrev) wordWidth += tokens[end++].piece.width;
        if (wrapWidth > 0 && !line.pieces.empty() && line.width + wordWidth > wrapWidth) {
            finishLine(line, basePx, baseBold);
        }
        for (std::size_t w = k; w < end; ++w) {
            Piece p = tokens[w].piece;
            if (wrapWidth > 0 && line.width + p.width > wrapWidth) {
                // Longer than a line: break inside the word, code point by code point.
                const RichRun& run = runs[p.run];
                std::string part;
                std::size_t i = 0;
                while (i < p.text.size()) {
                    std::size_t s = i;
                    NextCodepoint(p.text, i);
                    std::string next = part + p.text.substr(s, i - s);
                    int nw = Measure(next, p.px, run.bold);
                    // At least one code point goes on each line, even if it is wider than
                    // wrapWidth; otherwise the loop would emit empty lines. Example: wrapWidth 50
                    // and letters 20 wide split "aaaa" into "aa" and "aa".
                    if (line.width + nw > wrapWidth && (!part.empty() || !line.pieces.empty())) {
                        brokeWord_ = true;
                        if (!part.empty()) {
                            Piece q = p;
                            q.text = part;
                            q.width = Measure(part, p.px, run.bold);
                            line.width += q.width;
                            line.pieces.push_back(q);
                        }
                        finishLine(line, basePx, baseBold);
                        part = p.text.substr(s, i - s);
                    } else {
                        part = std::move(next);
                    }
                }
                // The remainder stays on the open line, so the next joined piece or word can
                // follow it.
                p.text = part;
                p.width = Measure(part, p.px, run.bold);
            }
            line.width += p.width;
            line.pieces.push_back(std::move(p));
        }
        k = end;
    }
    // Empty text still yields one line, and a closing newline yields a blank last line: "a\n" has
    // two.
    if (!line.pieces.empty() || lines_.empty() || (!tokens.empty() && tokens.back().newline))
        finishLine(line, basePx, baseBold);
    for (auto& l : lines_) height_ += l.height;
    // Tighter spacing brings the lines closer, not the last one's descenders into its box edge.
    if (!lines_.empty()) height_ += std::max(0, lines_.back().skip - lines_.back().height);
}

SdlSurfacePtr UiTextLayout::Render(int align) const {
    // Blank lines alone have a height but no width, so they give no picture either.
    if (width_ <= 0 || height_ <= 0) return nullptr;
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    SDL_Surface* out = surface.get();
    SDL_FillRect(out, nullptr, 0);
    SDL_LockSurface(out);
    int y = 0;
    for (auto& line : lines_) {
        int x = align == 0 ? 0 : align == 1 ? (width_ - line.width) / 2 : width_ - line.width;
        for (auto& p : line.pieces) {
            if (!p.space) {
                const RichRun& run = runs_[p.run];
                SDL_Color c{static_cast<Uint8>(std::lround(std::clamp(run.color.r, 0.0f, 1.0f) * 255)),
                            static_cast<Uint8>(std::lround(std::clamp(run.color.g, 0.0f, 1.0f) * 255)),
                            static_cast<Uint8>(std::lround(std::clamp(run.color.b, 0.0f, 1.0f) * 255)),
                            static_cast<Uint8>(std::lround(std::clamp(run.color.a, 0.0f, 1.0f) * 255))};
                // Spans advance by their rendered width on a separate cursor, while x moves by the
                // measured piece width, so differences don't add up along the line.
                int sx = x;
                for (auto& span : SplitByFont(p.text, p.px, run.bold)) {
                    if (!span.font) continue;
                    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(span.font, span.text.c_str(), c);
                    if (glyphs) {
                        int baseline = y + line.ascent;
                        // Each span is placed by its own ascent, so mixed fonts and sizes share
                        // one baseline.
                        BlendOnto(out, glyphs, sx, baseline - TTF_FontAscent(span.font));
                        sx += glyphs->w;
                        SDL_FreeSurface(glyphs);
                    }
                }
            }
            x += p.width;
        }
        y += line.height;
    }
    SDL_UnlockSurface(out);
    return surface;
}
