#include <gtest/gtest.h>

#include <algorithm>

#include <SDL_ttf.h>

#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/UiFontLibrary.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTextLayout.h"
#include "support/WindowUiTestBase.h"

namespace {

class UiTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UiFontLibrary::Init()); }
    UiTextLayout Lay(const std::string& text, int wrap) {
        UiTextLayout l;
        l.Build({{text, {1, 1, 1, 1}, 30, false}}, 1, wrap, 1);
        return l;
    }
};

TEST_F(UiTextLayoutTest, BreaksLines) {
    struct Case {
        const char* text;
        int wrap;
        std::size_t lines;
    } cases[] = {
        {"one two three", 0, 1},
        {"one\ntwo", 0, 2},
        {"ends with a break\n", 0, 2},
        {"\n\n", 0, 3},
        {"one two three four five six seven", 200, 3},
        {"Averyveryverylongwordwithoutanyspaces", 120, 0},  // 0: broken inside the word
    };
    for (const auto& c : cases) {
        UiTextLayout l = Lay(c.text, c.wrap);
        if (c.lines) {
            EXPECT_EQ(l.lines().size(), c.lines) << c.text;
        } else {
            EXPECT_GT(l.lines().size(), 2u) << c.text;
        }
        if (c.wrap > 0) {
            for (auto& line : l.lines()) EXPECT_LE(line.width, c.wrap) << c.text;
        }
    }
    // Spaces at a soft break are not drawn at the end of the line.
    UiTextLayout l = Lay("aaaa bbbb", UiTextLayout::Measure("aaaa b", 30, false));
    ASSERT_EQ(l.lines().size(), 2u);
    EXPECT_EQ(l.lines()[0].width, UiTextLayout::Measure("aaaa", 30, false));
}

TEST(UiTextSizeTest, PreferredSizeFollowsLinesAndWrapping) {
    ASSERT_TRUE(UiFontLibrary::Init());
    UiText t;
    t.fontSize = 40;
    t.text = "ab\nabcdef";
    Vector2 two = t.PreferredSize();
    t.text = "abcdef";
    Vector2 one = t.PreferredSize();
    EXPECT_NEAR(two.x, one.x, 1);
    EXPECT_NEAR(two.y, 2 * one.y, 1);
    EXPECT_GT(one.y, 40);
    t.text = "<size=80>abcdef</size>";
    EXPECT_GT(t.PreferredSize().x, one.x * 1.8f);
    t.text = "one two three four";
    Vector2 wrapped = t.PreferredSize(one.x * 1.5f);
    EXPECT_LE(wrapped.x, one.x * 1.5f);
    EXPECT_GT(wrapped.y, one.y * 1.5f);
}

// Tighter line spacing brings lines closer together but keeps the whole of the last line: the
// picture was cut under the baseline ("Sign in to compete" lost the tails of g, p and y).
TEST_F(UiTextLayoutTest, TightSpacingKeepsTheLastLinesDescenders) {
    for (const char* text : {"gpy", "one\ngpy"}) {
        UiTextLayout normal, tight;
        normal.Build({{text, {1, 1, 1, 1}, 30, false}}, 1, 0, 1);
        tight.Build({{text, {1, 1, 1, 1}, 30, false}}, 1, 0, 0.8f);
        const int lastLine = normal.lines().back().height;
        EXPECT_LE(tight.height(), normal.height()) << text;
        EXPECT_GE(tight.height() - (tight.lines().size() - 1) * tight.lines().front().height, lastLine)
            << text << ": the last line keeps the font's whole line height";
    }
}

TEST_F(UiTextLayoutTest, StyleChangesInsideAWordKeepItWhole) {
    UiTextLayout l;
    const int wrap = UiTextLayout::Measure("abc de", 30, false) + 2;
    l.Build({{"abc d", {1, 1, 1, 1}, 30, false}, {"ef", {1, 0, 0, 1}, 30, false}}, 1, wrap, 1);
    ASSERT_EQ(l.lines().size(), 2u);
    EXPECT_EQ(l.lines()[1].pieces.size(), 2u);  // "d" and "ef" moved down together
}

TEST_F(UiTextLayoutTest, TheBundledFontDrawsTheLanguagesWeShip) {
    TTF_Font* regular = UiFontLibrary::Primary(30, false);
    TTF_Font* bold = UiFontLibrary::Primary(30, true);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    // Latin with accents (French, German, Spanish, Portuguese), Cyrillic (Russian), Greek.
    for (char32_t cp : {U'é', U'ß', U'ñ', U'ã', U'ç', U'Я', U'ж', U'Ω', U'λ', U'¡', U'·'}) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(regular, cp)) << static_cast<unsigned>(cp);
        EXPECT_TRUE(TTF_GlyphIsProvided32(bold, cp)) << static_cast<unsigned>(cp);
    }
    SdlSurfacePtr s = Lay("Привет Γειά", 0).Render(0);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->w, 100);
}

// Drawn texts: the picture is made once and reused while nothing it depends on changes.
// A long word in a tight label (the bottom bar's "Einstellungen") keeps nearly all the size that
// fits, on one line, instead of being broken and shrunk far below it.
TEST_F(UiTextLayoutTest, BestFitKeepsALongWordWholeAtNearlyTheLargestSizeThatFits) {
    struct Case {
        const char* text;
        float w, h;
    };
    for (const Case& c : {Case{"Einstellungen", 136, 36}, Case{"Achievements", 136, 36}, Case{"Configurações", 136, 36},
                          Case{"Достижения", 136, 36}, Case{"Paramètres du jeu", 200, 44}}) {
        UiText t;
        t.text = c.text;
        t.fontSize = 22;
        t.bold = true;
        t.bestFit = true;
        float full = t.PreferredSize().x;  // one line at 22
        float largest = std::min(22.0f, 22.0f * c.w / full);
        float fitted = t.FittedSize(c.w, c.h);
        EXPECT_GE(fitted, 0.93f * largest) << c.text;
        t.fontSize = fitted;
        t.bestFit = false;
        EXPECT_LE(t.PreferredSize().x, c.w + 2) << c.text << " on one line in its box";
    }
}

class UiTextCacheTest : public WindowUiTestBase {
protected:
    void SetUp() override {
        WindowUiTestBase::SetUp();
        if (HasFatalFailure()) return;
        text = UiFactory::Text(root, "Score", "120", 60);
        UiFactory::Rt(text)->SetPoint({0.5f, 0.5f}, {0, 0}, {400, 100});
        Draw();
    }
    void Draw() { UiSystem::Draw(Window::renderer(), Window::width(), Window::height()); }
    std::uint64_t Made() { return UiSystem::context()->textRasterisations(); }
    UiText* text = nullptr;
};

TEST_F(UiTextCacheTest, OnlyChangesMakeANewPicture) {
    std::uint64_t made = Made();
    for (int i = 0; i < 10; ++i) Draw();
    EXPECT_EQ(Made(), made);

    // Fades, tints, moves and scale animations reuse the picture.
    Tween::Alpha(text, 0.3f, 0.1f);
    Tween::Scale(UiFactory::Rt(text), {1.3f, 1.3f}, 0.1f);
    UiFactory::Rt(text)->anchoredPosition = {50, 50};
    text->stateTint = {0.8f, 0.8f, 0.8f, 1};
    for (int i = 0; i < 10; ++i) {
        Engine::RunFrame();
        Draw();
    }
    EXPECT_EQ(Made(), made);

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"string", [&] { text->text = "121"; }},
        {"colour", [&] { text->color = {1, 0, 0, text->color.a}; }},
        {"size", [&] { text->fontSize = 40; }},
        {"bold", [&] { text->bold = true; }},
        {"box width (wrapping)", [&] { UiFactory::Rt(text)->sizeDelta.x = 300; }},
        {"screen density", [&] { Window::Close(); Window::Options o; o.backend = Window::Backend::Software;
                                  o.width = 1080; o.height = 1920; ASSERT_TRUE(Window::Open(o)); }},
    };
    for (auto& c : changes) {
        c.apply();
        Draw();
        Draw();
        EXPECT_EQ(Made(), ++made) << c.what;
    }
}

TEST_F(UiTextCacheTest, BestFitShrinksIntoItsBox) {
    UiSystem::InstallOverlay();
    text->text = "WWWWWWWWWWWW";
    text->fontSize = 80;
    text->wrap = false;
    UiFactory::Rt(text)->SetPoint({0.5f, 0.5f}, {0, 0}, {400, 100});
    // Columns of the screen holding text pixels.
    auto width = [&] {
        PicturePtr p = Screenshot::Capture();
        int x0 = p->width(), x1 = -1;
        for (int y = 0; y < p->height(); ++y)
            for (int x = 0; x < p->width(); ++x)
                if (p->Get(x, y).r > 0.5f) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                }
        return x1 - x0 + 1;
    };
    int box = static_cast<int>(400 * canvas->scaleFactor());
    EXPECT_GT(width(), box);  // overflows as it is
    text->bestFit = true;
    int fitted = width();
    EXPECT_LE(fitted, box);
    EXPECT_GT(fitted, box * 0.7);  // shrunk no more than needed
}

}  // namespace

// The rim is made once from the letters: it must cover what sixteen shifted copies blended one
// over another would, in the letters' colour.
TEST(UiTextRimTest, CoversTheShiftedCopiesAsBlendingThemWould) {
    Picture letters(3, 1);
    letters.Set(0, 0, Color{1, 0, 0, 1});
    letters.Set(2, 0, Color{1, 0, 0, 0.5f});
    int pad = 0;
    PicturePtr rim = UiDrawContext::MakeRim(letters, 2, pad);
    ASSERT_EQ(pad, 2);
    ASSERT_EQ(rim->width(), 3 + 4);
    ASSERT_EQ(rim->height(), 1 + 4);
    // Straight right of the opaque letter pixel by the offset: covered fully, in its colour.
    Color right = rim->Get(0 + pad + 2, 0 + pad);
    EXPECT_NEAR(right.a, 1, 0.01);
    EXPECT_NEAR(right.r, 1, 0.01);
    EXPECT_NEAR(right.g, 0, 0.01);
    // Left of the half-covered pixel by 2 is also right of the opaque one by 0: not a copy's place
    // for the opaque one (no zero shift), one copy of the half one: a half.
    EXPECT_NEAR(rim->Get(2 - 2 + pad, pad).a, 0.5f, 0.01);
    // Far corners stay clear.
    EXPECT_EQ(rim->Get(0, 0).a, 0);
}
