/*
 * Answers names from one cache per asset kind, asking that kind's provider only on a miss.
 */
#include "platform/render/Resources.h"

#include <map>

namespace {
Resources::MaterialProvider materialProvider;
Resources::PictureProvider pictureProvider;
std::map<std::string, MaterialPtr> materials;
std::map<std::string, PicturePtr> pictures;

template <typename Map, typename Provider>
auto Lookup(Map& cache, const Provider& provider, const std::string& name) -> typename Map::mapped_type {
    // A cached name wins, even over a provider set later, until Reset().
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!provider) return nullptr;
    auto made = provider(name);
    // A null answer is not kept, so the provider is asked again next time.
    if (made) cache[name] = made;
    return made;
}
}  // namespace

void Resources::SetMaterialProvider(MaterialProvider p) { materialProvider = std::move(p); }
void Resources::SetPictureProvider(PictureProvider p) { pictureProvider = std::move(p); }
MaterialPtr Resources::LoadMaterial(const std::string& name) { return Lookup(materials, materialProvider, name); }
PicturePtr Resources::LoadPicture(const std::string& name) { return Lookup(pictures, pictureProvider, name); }

// The providers stay set, so the next load asks them again.
void Resources::Reset() {
    materials.clear();
    pictures.clear();
}
