// The one copy of stb_vorbis's decoder: every other file includes its header with
// STB_VORBIS_HEADER_ONLY. Its code does not build cleanly with our warnings (see CMakeLists).
//
// Its memory comes from VorbisHeap, so that a file it gives up on leaves nothing behind: the C
// headers it uses are read first, then its calls to malloc, realloc and free are pointed at
// the heap for its own code alone.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/audio/VorbisHeap.h"

#define malloc(size) curbside::VorbisHeap::allocate(size)
#define realloc(block, size) curbside::VorbisHeap::reallocate(block, size)
#define free(block) curbside::VorbisHeap::release(block)

#include <stb_vorbis.h>
