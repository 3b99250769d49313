/*
 * Turns marked-up text into runs of one style each, in a single pass over the characters. Parse
 * keeps a stack of styles whose top applies to the text being collected, and a parallel list of
 * the open tag kinds. Text gathers in a buffer that is flushed into a run whenever a tag takes
 * effect, while a tag that is not understood goes through as plain text. Strip runs the same pass
 * and keeps only the text, so both agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <charconv>

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters: tolower is undefined for negative char values, which non-ASCII bytes can
    // give.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Removes one pair, and only when both ends carry the same quote. A lone or mismatched quote
// stays, so the colour or number parse after it fails.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct Style {
    Color color;
    float size;
    bool bold;
};

enum class TagKind { Color, Size, Bold };
}  // namespace

bool RichText::ParseColor(std::string_view v, Color& out) {
    v = Unquote(v);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Alpha starts at 255, so six digits give an opaque colour.
        int b[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < v.size() / 2; ++i) {
            int hi = Hex(v[2 * i]), lo = Hex(v[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Two digits make one channel: "80" gives 8 * 16 + 0 = 128.
            b[i] = hi * 16 + lo;
        }
        out = Color::FromRGBA8(b[0], b[1], b[2], b[3]);
        return true;
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named kNames[] = {{"red", {1, 0, 0}},     {"green", {0, 0.5f, 0}}, {"blue", {0, 0, 1}},
                                   {"white", {1, 1, 1}},   {"black", {0, 0, 0}},    {"yellow", {1, 0.92f, 0.016f}},
                                   {"orange", {1, 0.65f, 0}}};
    // Names match exactly, case included: "Red" is not found.
    for (auto& n : kNames)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

std::vector<RichRun> RichText::Parse(std::string_view text, Color baseColor, float baseSize, bool baseBold) {
    std::vector<RichRun> runs;
    // The base style is never popped: each push or pop here is paired with one on the open list,
    // so the stack stays one longer and back() is valid.
    std::vector<Style> stack{{baseColor, baseSize, baseBold}};
    std::vector<TagKind> open;
    std::string pending;

    // Must run before the stack changes, because the collected text takes the style on top. Text
    // in the same style as the last run is joined to it, so an empty bold pair between "a" and "b"
    // still gives one run, "ab".
    auto flush = [&] {
        if (pending.empty()) return;
        const Style& s = stack.back();
        if (!runs.empty() && runs.back().color == s.color && runs.back().size == s.size && runs.back().bold == s.bold)
            runs.back().text += pending;
        else
            runs.push_back({pending, s.color, s.size, s.bold});
        pending.clear();
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            pending += text[i++];
            continue;
        }
        std::size_t close = text.find('>', i);
        // Without another '>' no further tag can be complete, so the rest is text.
        if (close == std::string_view::npos) {
            pending += text.substr(i);
            break;
        }
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool handled = false;
        if (!tag.empty() && tag[0] == '/') {
            std::string_view name = tag.substr(1);
            TagKind kind;
            bool known = true;
            if (name == "color") kind = TagKind::Color;
            else if (name == "size") kind = TagKind::Size;
            else if (name == "b") kind = TagKind::Bold;
            else known = false;
            // Closes the innermost open tag of its kind only when that is the innermost tag.
            if (known && !open.empty() && open.back() == kind) {
                flush();
                open.pop_back();
                stack.pop_back();
                handled = true;
            }
        } else {
            // Starts from a copy of the current style, so a nested tag changes one property and
            // keeps the others.
            Style s = stack.back();
            std::size_t eq = tag.find('=');
            std::string_view name = tag.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
            if (name == "color" && eq != std::string_view::npos) {
                Color c;
                if (ParseColor(value, c)) {
                    // Multiplied by the base alpha, not the enclosing tag's, so nested colours do
                    // not fade each other.
                    s.color = Color{c.r, c.g, c.b, c.a * baseColor.a};
                    flush();
                    stack.push_back(s);
                    open.push_back(TagKind::Color);
                    handled = true;
                }
            } else if (name == "size" && eq != std::string_view::npos) {
                value = Unquote(value);
                float n = 0;
                auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
                // The whole value has to be a number above 0 and below 1000. "20px" stops the
                // parse before the end, so that tag stays as text.
                if (ec == std::errc{} && p == value.data() + value.size() && n > 0 && n < 1000) {
                    s.size = n;
                    flush();
                    stack.push_back(s);
                    open.push_back(TagKind::Size);
                    handled = true;
                }
            } else if (tag == "b") {
                s.bold = true;
                flush();
                stack.push_back(s);
                open.push_back(TagKind::Bold);
                handled = true;
            }
        }
        if (handled)
            i = close + 1;
        else
            pending += text[i++];  // not a tag of ours: the '<' is text, carry on after it
    }
    // Adds the text after the last tag. A tag left open styles everything to the end.
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (auto& r : Parse(text, {}, 1, false)) out += r.text;
    return out;
}
