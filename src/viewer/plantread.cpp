#include "viewer/plantread.h"

namespace tarsel::viewer {

PlantRead::PlantRead(const PlantOfRead& plant, std::function<bool()> wait) {
    if (plant.recorderFiles) hold_ = std::make_unique<plantfiles::ViewRead>(plant.dataPath, plant.plantId, std::move(wait));
}

PlantRead::~PlantRead() = default;

}  // namespace tarsel::viewer
