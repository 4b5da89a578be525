#include "viewer/plantread.h"

#include "viewer/samples.h"

namespace tarsel::viewer {

PlantRead::PlantRead(const SampleSettings& settings) {
    if (isRecorderSource(settings.source))
        hold_ = std::make_unique<plantfiles::ViewRead>(settings.dataPath, settings.plantId);
}

PlantRead::~PlantRead() = default;

}  // namespace tarsel::viewer
