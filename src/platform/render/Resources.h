#pragma once
#include <functional>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/Picture.h"

// Named assets made by the game's own code ("BallMaterials/1", "ThemeDisk/0"): a provider per
// kind answers a name, and each answer is kept for the process, so a name always gives the same
// object. Unknown names give nullptr.
class Resources {
public:
    using MaterialProvider = std::function<MaterialPtr(const std::string& name)>;
    using PictureProvider = std::function<PicturePtr(const std::string& name)>;

    static void SetMaterialProvider(MaterialProvider p);
    static void SetPictureProvider(PictureProvider p);
    static MaterialPtr LoadMaterial(const std::string& name);
    static PicturePtr LoadPicture(const std::string& name);
    static void Reset();  // tests
};
