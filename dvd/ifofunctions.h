// The nine IFO functions of librududiv.so (and ifoClose) as one table, so
// that the title and chapter lists read IFO files through whichever table
// they are given: the program's own is the library linked at build time.
#pragma once

#include "dvd/rududiv/rududiv.h"

struct IfoFunctions {
    ifoHandle (*ifoOpen)(const char *path, int32_t flag);
    int32_t (*ifoGetNumPGCI)(ifoHandle handle);
    int32_t (*ifoGetPGCIInfo)(ifoHandle handle, int32_t title, ifoTime *time);
    int32_t (*ifoGetPGCICells)(ifoHandle handle, int32_t title, ifoCell *cells);
    const char *(*ifoGetVideoDesc)(ifoHandle handle);
    int32_t (*ifoGetNumAudio)(ifoHandle handle);
    const char *(*ifoGetAudioDesc)(ifoHandle handle, int32_t index);
    int32_t (*ifoGetNumSubPic)(ifoHandle handle);
    const char *(*ifoGetSubPicDesc)(ifoHandle handle, int32_t index);
    void (*ifoClose)(ifoHandle handle);
};

// librududiv.so's functions, linked at build time.
const IfoFunctions &rududivFunctions();
