#pragma once
#include "platform/scene/Component.h"

class LineBreak;
class TextMesh;

// Shows a tile label's text (set by the track on its LineBreak) in the label's 3D text.
class LabelText : public Component {
public:
    void Awake() override;
    void LateUpdate() override;

private:
    LineBreak* label_ = nullptr;
    TextMesh* mesh_ = nullptr;
};
