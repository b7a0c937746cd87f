// The plain two-double stereo vector that architectures without SSE2 use.
#define SKARNEL_STEREO_VECTOR_SCALAR
#define STEREO_VECTOR_SUITE StereoVectorScalar
#include "StereoVectorCases.h"
