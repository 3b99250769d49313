// A filled image shows the share of its rectangle its fill says, from the end it says, whether it
// is a flat colour, a picture or a nine-sliced picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSprite.h"
#include "support/WindowUiTestBase.h"

namespace {
struct Box {
    int x0, y0, x1, y1;  // screen pixels, inclusive
};

// The pixels the red image covers.
Box RedBox(const Picture& p) {
    Box b{p.width(), p.height(), -1, -1};
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            Color c = p.Get(x, y);
            if (c.r > 0.5f && c.g < 0.3f && c.b < 0.3f) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
        }
    return b;
}
}  // namespace

class UiImageFillTest : public WindowUiTestBase {
protected:
    void SetUp() override {
        WindowUiTestBase::SetUp();
        if (HasFatalFailure()) return;
        UiSystem::InstallOverlay();  // a capture draws the UI over the frame
    }
};

TEST_F(UiImageFillTest, AQuarterFillShowsTheQuarterAtItsEnd) {
    auto picture = std::make_shared<Picture>(16, 16);
    picture->Fill({1, 1, 1, 1});
    const struct {
        const char* name;
        std::shared_ptr<UiSprite> sprite;
    } kinds[] = {{"flat", nullptr}, {"picture", UiSprite::Make(picture)}, {"sliced", UiSprite::Make(picture, {4, 4, 4, 4})}};
    // 400 x 400 canvas units in the middle are 300 x 300 pixels from (120, 330) at this scale.
    const struct {
        UiImage::FillMethod method;
        bool fromEnd;
        Box box;
    } cases[] = {
        {UiImage::FillMethod::Horizontal, false, {120, 330, 194, 629}},  // the left quarter
        {UiImage::FillMethod::Horizontal, true, {345, 330, 419, 629}},   // the right quarter
        {UiImage::FillMethod::Vertical, false, {120, 555, 419, 629}},    // the bottom quarter
        {UiImage::FillMethod::Vertical, true, {120, 330, 419, 404}},     // the top quarter
    };
    for (const auto& kind : kinds)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + (c.method == UiImage::FillMethod::Horizontal ? " horizontal" : " vertical") +
                         (c.fromEnd ? " from the end" : ""));
            UiImage* im = UiFactory::Image(root, "Bar", {1, 0, 0, 1}, kind.sprite);
            UiFactory::Rt(im)->SetPoint({0.5f, 0.5f}, {0, 0}, {400, 400});
            im->type = UiImage::Type::Filled;
            im->fillMethod = c.method;
            im->fillFromEnd = c.fromEnd;
            im->fillAmount = 0.25f;
            Engine::RunFrame();
            PicturePtr shot = Screenshot::Capture();
            ASSERT_TRUE(shot);
            Box b = RedBox(*shot);
            EXPECT_NEAR(b.x0, c.box.x0, 1);
            EXPECT_NEAR(b.y0, c.box.y0, 1);
            EXPECT_NEAR(b.x1, c.box.x1, 1);
            EXPECT_NEAR(b.y1, c.box.y1, 1);
            im->gameObject()->SetActive(false);
            SceneObject::Destroy(im->gameObject());
            Engine::RunFrame();
        }
}
