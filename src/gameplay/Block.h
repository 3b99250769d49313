#pragma once
#include <vector>

#include "platform/core/Color.h"

class Animator;
class Material;
class ParticleSystem;

class Collider;
class LineBreak;
class PlatformJoker;
class SceneObject;

// The parts of one tile object of the track's pools (a plain record, not a component).
struct Block {
    SceneObject* obj = nullptr;        // root; a real tile is named by its pool index
    SceneObject* sq = nullptr;         // "Square": the landing surface with its box trigger
    Collider* sqCollider = nullptr;
    PlatformJoker* pj = nullptr;       // on obj
    SceneObject* anim = nullptr;       // "Square/Perfect": the Perfect label
    SceneObject* ps = nullptr;         // "Square/PS": the Perfect sparkles
    ParticleSystem* psSystem = nullptr;  // their effect, when the scene gives them one
    Animator* animator = nullptr;        // the Perfect label's, when the scene gives it one
    LineBreak* text = nullptr;         // on "Text"
    SceneObject* topFire = nullptr;    // "Square/TOP-FIRE", absent in some themes
    SceneObject* hitShadow = nullptr;  // "Square/HitShadow"
    std::vector<Material*> ma;         // the colourable materials of the surface
    bool isClone = false;
    int number = -1;  // tile number given by the last spawn

    // Sparkle settings for a long streak; the particle effect reads them when it plays.
    int psMaxParticles = 0;
    float psSizeMultiplier = 1;

    void SetColor(const Color& c);
    // Stops the sparkles and hides them.
    void HideSparkles();
    // The first material's colour; black without materials.
    Color GetColor() const;
};
