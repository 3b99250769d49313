/*
 * Converts between screen pixels and canvas units, builds the nodes that canvas walks pass down,
 * and keeps the list of enabled canvases. A walk starts from RootNode and derives each lower node
 * from its parent with ChildNode, so placement, clipping, alpha and interaction flow from the top
 * down. The screen size is shared by all canvases.
 */
#include "platform/ui/UiCanvas.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiRectMask.h"

namespace {
int g_screenW = 540;
int g_screenH = 960;
std::vector<UiCanvas*> g_canvases;
std::uint64_t g_nextOrder = 0;

}  // namespace

void UiCanvas::SetScreenSize(int width, int height) {
    // At least 1, so the scale factor is never 0 and can be divided by.
    g_screenW = std::max(1, width);
    g_screenH = std::max(1, height);
}
int UiCanvas::ScreenWidth() { return g_screenW; }
int UiCanvas::ScreenHeight() { return g_screenH; }

float UiCanvas::scaleFactor() const {
    // The smaller ratio lets the whole reference area fit. At 1080 x 2400 the ratios are 1.5 and
    // 1.875, so the scale is 1.5 and the canvas measures 720 x 1600.
    return std::min(g_screenW / kReferenceWidth, g_screenH / kReferenceHeight);
}

Vector2 UiCanvas::size() const {
    float s = scaleFactor();
    return {g_screenW / s, g_screenH / s};
}

RectTransform::Frame UiCanvas::RootFrame() const {
    RectTransform::Frame f;
    Vector2 s = size();
    f.rect = {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    return f;
}

Vector2 UiCanvas::ScreenToCanvas(Vector2 pixel) const {
    float s = scaleFactor();
    // Moves the origin to the centre and flips y. At 540 x 960 the scale is 0.75, so pixel (0, 0)
    // becomes (-360, 640).
    return {(pixel.x - g_screenW * 0.5f) / s, (g_screenH * 0.5f - pixel.y) / s};
}

Vector2 UiCanvas::CanvasToScreen(Vector2 c) const {
    float s = scaleFactor();
    return {c.x * s + g_screenW * 0.5f, g_screenH * 0.5f - c.y * s};
}

UiNode UiCanvas::RootNode() const {
    SceneObject* root = gameObject();
    UiNode node;
    node.object = root;
    node.rect = root->GetComponent<RectTransform>();
    // The root is placed by the screen size, not by its own RectTransform.
    node.frame = node.drawFrame = RootFrame();
    if (auto* g = root->GetComponent<UiCanvasGroup>(); g && g->enabled()) {
        node.alpha = g->alpha;
        node.interactable = g->interactable;
        node.blocksRaycasts = g->blocksRaycasts;
    }
    return node;
}

UiNode UiCanvas::ChildNode(const UiNode& parent, SceneObject* obj) {
    UiNode node = parent;
    // The parent's mask clips its children, not the parent itself.
    if (auto* m = parent.object->GetComponent<UiRectMask>(); m && m->enabled()) {
        // Uses the layout frame, so a pressed squeeze does not change the clip.
        UiRect r = parent.frame.CanvasRect();
        // Nested masks clip to their overlap.
        node.clip = parent.clipped ? parent.clip.Intersect(r) : r;
        node.clipped = true;
    }
    node.object = obj;
    node.rect = obj->GetComponent<RectTransform>();
    // An object without a RectTransform keeps its parent's frames, so its children are placed as
    // if directly under that parent.
    if (node.rect) {
        node.frame = node.rect->ChildFrame(parent.frame);
        node.drawFrame = node.rect->ChildFrame(parent.drawFrame, true);
    }
    if (auto* g = obj->GetComponent<UiCanvasGroup>(); g && g->enabled()) {
        // Groups multiply: 0.5 inside 0.5 gives 0.25. A flag turned off above cannot be turned on
        // again below.
        node.alpha *= g->alpha;
        node.interactable = node.interactable && g->interactable;
        node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
    }
    return node;
}

const std::vector<UiCanvas*>& UiCanvas::All() {
    static std::vector<UiCanvas*> out;
    out.clear();
    for (UiCanvas* c : g_canvases)
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Creation order breaks ties, so a plain sort gives the stable order without stable_sort's
    // temporary buffer (this runs every frame).
    std::sort(out.begin(), out.end(), [](const UiCanvas* a, const UiCanvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order_ < b->order_;
    });
    return out;
}

void UiCanvas::Awake() {
    order_ = ++g_nextOrder;
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void UiCanvas::OnEnable() {
    // The search prevents a second entry, which would list the canvas twice in All.
    if (std::find(g_canvases.begin(), g_canvases.end(), this) == g_canvases.end()) g_canvases.push_back(this);
}

void UiCanvas::OnDisable() { std::erase(g_canvases, this); }

// Leaves no dangling pointer in the list; erasing does nothing if OnDisable already removed it.
UiCanvas::~UiCanvas() { std::erase(g_canvases, this); }
