#pragma once
// Qt's raster drawing (filling a picture, drawing lines and polylines)
// returns with the upper halves of the AVX registers still in use. Until
// something clears them, every plain SSE instruction afterwards pays a
// transition penalty on many x86 processors, and sqlite is built with plain
// SSE: reading a year of samples right after the graph was drawn took 1.8
// times as long, and inserts 1.5 times. The application object calls this
// after every event, and loops that read many rows while drawing between
// them call it before each step; it costs next to nothing when there is
// nothing to clear, and does nothing on processors without AVX or other
// than x86.
namespace tarsel::platform {

void clearUpperVectorState();

}  // namespace tarsel::platform
