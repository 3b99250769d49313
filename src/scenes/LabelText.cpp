/*
 * Each frame, copies the text of the object's LineBreak to its TextMesh, unless either is missing.
 */
#include "scenes/LabelText.h"

#include "gameplay/LineBreak.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/TextMesh.h"

void LabelText::Awake() {
    label_ = gameObject()->GetComponent<LineBreak>();
    mesh_ = gameObject()->GetComponent<TextMesh>();
}

void LabelText::LateUpdate() {
    if (label_ && mesh_) mesh_->SetText(label_->text);
}
