#include "platform/ui/UiCanvas.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiRectMask.h"

namespace {
int g_screenW = 540;
int g_screenH = 960;
std::vector<UiCanvas*> g_canvases;
std::uint64_t g_nextOrder = 0;

void WalkNode(SceneObject* obj, const UiNode& parent, const std::function<bool(const UiNode&)>& visit) {
    if (!obj->activeSelf()) return;
    auto* rt = obj->GetComponent<RectTransform>();
    UiNode node = parent;
    node.object = obj;
    node.rect = rt;
    if (rt) {
        node.frame = rt->ChildFrame(parent.frame);
        node.drawFrame = rt->ChildFrame(parent.drawFrame, true);
    }
    if (auto* g = obj->GetComponent<UiCanvasGroup>(); g && g->enabled()) {
        node.alpha *= g->alpha;
        node.interactable = node.interactable && g->interactable;
        node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
    }
    if (!visit(node)) return;
    if (auto* m = obj->GetComponent<UiRectMask>(); m && m->enabled()) {
        UiRect r = node.frame.CanvasRect();
        node.clip = node.clipped ? node.clip.Intersect(r) : r;
        node.clipped = true;
    }
    for (std::size_t i = 0; i < obj->childCount(); ++i) WalkNode(obj->child(i), node, visit);
}
}  // namespace

void UiCanvas::SetScreenSize(int width, int height) {
    g_screenW = std::max(1, width);
    g_screenH = std::max(1, height);
}
int UiCanvas::ScreenWidth() { return g_screenW; }
int UiCanvas::ScreenHeight() { return g_screenH; }

float UiCanvas::scaleFactor() const {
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
    return {(pixel.x - g_screenW * 0.5f) / s, (g_screenH * 0.5f - pixel.y) / s};
}

Vector2 UiCanvas::CanvasToScreen(Vector2 c) const {
    float s = scaleFactor();
    return {c.x * s + g_screenW * 0.5f, g_screenH * 0.5f - c.y * s};
}

void UiCanvas::Walk(const std::function<bool(const UiNode&)>& visit) const {
    SceneObject* root = gameObject();
    if (!root->activeInHierarchy()) return;
    UiNode node;
    node.object = root;
    node.rect = root->GetComponent<RectTransform>();
    node.frame = node.drawFrame = RootFrame();
    if (auto* g = root->GetComponent<UiCanvasGroup>(); g && g->enabled()) {
        node.alpha = g->alpha;
        node.interactable = g->interactable;
        node.blocksRaycasts = g->blocksRaycasts;
    }
    if (!visit(node)) return;
    for (std::size_t i = 0; i < root->childCount(); ++i) WalkNode(root->child(i), node, visit);
}

std::vector<UiCanvas*> UiCanvas::All() {
    std::vector<UiCanvas*> out;
    for (UiCanvas* c : g_canvases)
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const UiCanvas* a, const UiCanvas* b) {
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
    if (std::find(g_canvases.begin(), g_canvases.end(), this) == g_canvases.end()) g_canvases.push_back(this);
}

void UiCanvas::OnDisable() { std::erase(g_canvases, this); }

UiCanvas::~UiCanvas() { std::erase(g_canvases, this); }
