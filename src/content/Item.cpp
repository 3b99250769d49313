/*
 * Stores the values of a song as given. Neither the constructor nor UpdateBPM() applies the ranges
 * declared in Item, so callers must check them first.
 */
#include "content/Item.h"

#include <utility>

Item::Item(std::string path_, std::string name_, float bmp_, float startTime_, std::int32_t diamonds_,
           std::string type_, std::int32_t version_)
    : path(std::move(path_)),
      name(std::move(name_)),
      bmp(bmp_),
      startTime(startTime_),
      diamonds(diamonds_),
      type(std::move(type_)),
      version(version_) {}

void Item::UpdateBPM(float newBmp, float newStartTime) {
    bmp = newBmp;
    startTime = newStartTime;
}
