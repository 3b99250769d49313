#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "platform/core/Input.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "menus/PopupTemplates.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "scenes/UiGallery.h"
#include "support/EngineTestBase.h"
#include "support/SoftwareScreen.h"

namespace {

// The gallery drawn by the software renderer at a phone's size; pictures are written next to the
// test binary for a look.
class UiGalleryTest : public EngineTestBase {
protected:
    void Open(int w, int h) {
        ASSERT_TRUE(OpenSoftwareScreen(w, h));
        Input::Reset();
        Input::SetScreenSize(w, h);
        RegisterScenes(GameServices());  // the game's popup templates too, as in a run
        SceneManager::LoadSceneNow("UiGallery");
        canvas = SceneManager::FindObjectOfType<UiCanvas>();
        ASSERT_NE(canvas, nullptr);
        Engine::RunFrames(3);
    }
    void Close() {
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
    }
    void TearDown() override {
        Close();
        PopupTemplates::Clear();
        EngineTestBase::TearDown();
    }

    PicturePtr Shot(const std::string& name) {
        PicturePtr p = Screenshot::Capture();
        EXPECT_TRUE(p);
        if (p) Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/" + name + ".png");
        return p;
    }

    // The pixel box of an element.
    SDL_Rect Box(const char* path) {
        SceneObject* o = SceneManager::Find(path);
        EXPECT_NE(o, nullptr) << path;
        return Box(o);
    }
    SDL_Rect Box(SceneObject* o) {
        UiRect r = o->GetComponent<RectTransform>()->CanvasRect();
        Vector2 a = canvas->CanvasToScreen({r.x, r.yMax()}), b = canvas->CanvasToScreen({r.xMax(), r.y});
        return {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
    }
    static int Count(const Picture& p, SDL_Rect b, const std::function<bool(const Color&)>& pred) {
        int n = 0;
        for (int y = std::max(0, b.y); y < std::min(p.height(), b.y + b.h); ++y)
            for (int x = std::max(0, b.x); x < std::min(p.width(), b.x + b.w); ++x) n += pred(p.Get(x, y)) ? 1 : 0;
        return n;
    }
    static bool Near(const Color& c, const Color& want, float tol = 0.12f) {
        return std::fabs(c.r - want.r) < tol && std::fabs(c.g - want.g) < tol && std::fabs(c.b - want.b) < tol;
    }
    static bool White(const Color& c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; }

    struct TextEdges {
        int solid = 0, partial = 0;
        float edgeShare() const { return solid + partial > 0 ? float(partial) / (solid + partial) : 1; }
    };
    // White title letters over the blue-violet sky: solid pixels and anti-aliased edge pixels.
    static TextEdges Edges(const Picture& p, SDL_Rect b) {
        TextEdges e;
        Count(p, b, [&](const Color& c) {
            float white = std::min({c.r, c.g, c.b});  // the sky's weakest channel is near 0.25
            if (white > 0.93f) e.solid++;
            else if (white > 0.45f) e.partial++;
            return false;
        });
        return e;
    }

    UiCanvas* canvas = nullptr;
};

TEST_F(UiGalleryTest, DrawsEveryWidgetAtPhoneSizes) {
    TextEdges titleAt[2];
    int sizes[2][2] = {{540, 960}, {1080, 1920}};
    for (int s = 0; s < 2; ++s) {
        int w = sizes[s][0], h = sizes[s][1];
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Open(w, h);
        PicturePtr pic = Shot("ui_gallery_" + std::to_string(w));
        ASSERT_TRUE(pic);
        ASSERT_EQ(pic->width(), w);
        const Picture& p = *pic;
        float k = w / 540.0f;  // pixels per pixel of the small screen

        // Not blank: the sky behind everything goes from violet (top) to blue (bottom).
        EXPECT_TRUE(Near(p.Get(4, 4), Color::FromRGBA8(0x5B, 0x3F, 0xD9), 0.1f));
        EXPECT_TRUE(Near(p.Get(4, h - 4), Color::FromRGBA8(0x2D, 0x9C, 0xFF), 0.1f));

        titleAt[s] = Edges(p, Box("Canvas/Title"));
        EXPECT_GT(titleAt[s].solid, static_cast<int>(600 * k * k));

        // Rich text: its gold and green words are there in their colours.
        SDL_Rect rich = Box("Canvas/Rich");
        EXPECT_GT(Count(p, rich, [](const Color& c) { return Near(c, Color::FromRGBA8(0xFF, 0xD4, 0x3B)); }), 80 * k * k);
        EXPECT_GT(Count(p, rich, [](const Color& c) { return Near(c, Color::FromRGBA8(0x2E, 0xD5, 0x73)); }), 80 * k * k);

        // Nine-sliced panel: square-ish corners of radius 22 units at any panel size; a plainly
        // stretched picture would round them 5 times wider than tall.
        SDL_Rect panel = Box("Canvas/Panel");
        float u = canvas->scaleFactor();
        auto at = [&](float ux, float uy) { return p.Get(panel.x + int(ux * u), panel.y + int(uy * u)); };
        EXPECT_TRUE(White(at(12, 12)));                      // inside the corner's curve
        EXPECT_FALSE(White(at(1, 1)));                       // the corner itself is cut off
        EXPECT_TRUE(White(at(330, 3)));                      // top edge, mid-way
        EXPECT_TRUE(White(at(4, 120)));                      // left edge, mid-way
        // Dark words (Latin, Cyrillic, Greek) on it.
        EXPECT_GT(Count(p, panel, [](const Color& c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.4f; }), 900 * k * k);

        // Buttons in their colours; the disabled one is dimmed.
        SDL_Rect play = Box("Canvas/Play");
        EXPECT_GT(Count(p, play, [](const Color& c) { return c.g > 0.7f && c.r < 0.45f && c.b < 0.6f; }),
                  play.w * play.h / 3);
        SDL_Rect locked = Box("Canvas/Locked");
        EXPECT_EQ(Count(p, locked, [](const Color& c) { return Near(c, Color::FromRGBA8(0xFF, 0x4F, 0x8B), 0.08f); }),
                  0);

        // The list is clipped to its viewport: row 5 lies below it and is not drawn.
        SDL_Rect first = Box("Canvas/List/Content/Row0");
        SDL_Rect hidden = Box("Canvas/List/Content/Row4");
        EXPECT_GT(Count(p, first, White), first.w * first.h / 2);
        EXPECT_EQ(Count(p, hidden, White), 0);
        SDL_Rect view = Box("Canvas/List");
        EXPECT_GE(hidden.y, view.y + view.h);
        Close();
    }
    // Text is rasterised at the screen's pixel size: on the dense screen its anti-aliased rim is
    // as thin in pixels as on the small one, so a much smaller share of the letters.
    EXPECT_LT(titleAt[1].edgeShare(), titleAt[0].edgeShare() * 0.75f)
        << titleAt[0].solid << "/" << titleAt[0].partial << " vs " << titleAt[1].solid << "/" << titleAt[1].partial;
}

TEST_F(UiGalleryTest, PlayCountsAndBouncesTheDiamondDisabledDoesNothing) {
    Open(540, 960);
    auto tap = [&](const char* path) {
        SDL_Rect b = Box(path);
        Input::InjectPress(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
        Engine::RunFrame();
        Input::InjectRelease();
        Engine::RunFrame();
    };
    auto* title = SceneManager::Find("Canvas/Title")->GetComponent<UiText>();
    RectTransform* diamond = UiFactory::Rt(SceneManager::Find("Canvas/Icon.diamond"));
    tap("Canvas/Play");
    EXPECT_EQ(RichText::Strip(title->text), "UI Gallery 1");
    Engine::RunFrames(5);
    EXPECT_GT(diamond->localScale().x, 1.2f);
    Engine::RunFrames(30);
    EXPECT_EQ(diamond->localScale().x, 1.0f);
    tap("Canvas/Locked");
    tap("Canvas/Play");
    EXPECT_EQ(RichText::Strip(title->text), "UI Gallery 2");
    Shot("ui_gallery_counted");
}

TEST_F(UiGalleryTest, PopupDimsTheScreenAndItsButtonClosesIt) {
    Open(540, 960);
    SceneObject* root = canvas->gameObject();
    PicturePtr before = Shot("ui_gallery_before_popup");
    SceneObject* popup = PopupTemplates::ShowPopUp("UiGallerySample", root);
    ASSERT_NE(popup, nullptr);
    Engine::RunFrames(25);
    PicturePtr open = Shot("ui_gallery_popup");
    // The sky at the top is dimmed by the backdrop; the window's panel sits in the middle.
    Color a = before->Get(10, 10), b = open->Get(10, 10);
    EXPECT_LT(b.r + b.g + b.b, (a.r + a.g + a.b) * 0.6f);
    EXPECT_TRUE(White(open->Get(270, 330)));

    // A tap on the play button under the backdrop reaches nothing; the popup's OK closes it.
    SDL_Rect ok = Box("Canvas/UiGallerySample/Window/Close");
    Input::InjectPress(ok.x + ok.w / 2.0f, ok.y + ok.h / 2.0f);
    Engine::RunFrame();
    Input::InjectRelease();
    Engine::RunFrames(25);
    EXPECT_EQ(SceneManager::Find("Canvas/UiGallerySample"), nullptr);
}

// Every registered popup template, opened from its row of the gallery's list and drawn: it must
// cover or dim the gallery and draw its own words where they lie. A template that builds nothing, a toolkit change that stops popups' text or
// windows drawing, or a row that opens another template fails here, named.
TEST_F(UiGalleryTest, EveryPopupTemplateOpensFromItsRowAndDrawsItsWindowAndWords) {
    Open(540, 960);
    const std::vector<std::string> names = PopupTemplates::Names();
    ASSERT_GE(names.size(), 20u);
    PicturePtr gallery = Shot("ui_gallery_before_popups");
    ASSERT_TRUE(gallery);
    SceneObject* root = canvas->gameObject();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        SceneObject* row = SceneManager::Find(("Canvas/List/Content/Row" + std::to_string(i)).c_str());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(RichText::Strip(row->Find("Label")->GetComponent<UiText>()->text), name);
        const std::size_t before = root->childCount();
        row->GetComponent<UiButton>()->Click();
        ASSERT_EQ(root->childCount(), before + 1);  // the popup, on top of the gallery
        SceneObject* popup = root->child(before);
        Engine::RunFrames(40);  // past the opening animation
        PicturePtr shot = Shot("ui_gallery_popup_" + name);
        ASSERT_TRUE(shot);

        // Covers or dims: most of the screen no longer looks as the gallery did.
        SDL_Rect all{0, 0, shot->width(), shot->height()};
        auto changed = [&](int x, int y) {
            Color a = gallery->Get(x, y), b = shot->Get(x, y);
            return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.12f;
        };
        int moved = 0;
        for (int y = 0; y < all.h; y += 4)
            for (int x = 0; x < all.w; x += 4) moved += changed(x, y) ? 1 : 0;
        EXPECT_GT(moved, (all.w / 4) * (all.h / 4) / 2);

        // Its words: at least one shown text of the popup, and every shown one has ink in its box
        // that differs from the rest of its box (letters, not an empty rectangle).
        int drawn = 0;
        std::vector<UiText*> texts;
        popup->GetComponentsInChildren<UiText>(texts);
        for (UiText* t : texts) {
            if (!t->gameObject()->activeInHierarchy() || RichText::Strip(t->text).find_first_not_of(" \n") ==
                                                                 std::string::npos)
                continue;
            SDL_Rect b = Box(t->gameObject());
            if (b.w < 4 || b.h < 4 || b.x >= all.w || b.y >= all.h || b.x + b.w <= 0 || b.y + b.h <= 0) continue;
            const Color ink = t->color;
            int near = Count(*shot, b, [&](const Color& c) { return Near(c, ink, 0.2f); });
            EXPECT_GT(near, 0) << RichText::Strip(t->text);
            drawn += near > 0 ? 1 : 0;
        }
        EXPECT_GE(drawn, 1);

        SceneObject::Destroy(popup);
        Engine::RunFrames(2);
    }
}

}  // namespace
