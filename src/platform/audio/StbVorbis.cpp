// The one copy of stb_vorbis's decoder: every other file includes its header with
// STB_VORBIS_HEADER_ONLY. Its code does not build cleanly with our warnings (see CMakeLists).
#include <stb_vorbis.h>
