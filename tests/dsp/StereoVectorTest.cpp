// The stereo vector as this machine builds it (SSE2 on x86-64).
#define STEREO_VECTOR_SUITE StereoVectorNative
#include "StereoVectorCases.h"
