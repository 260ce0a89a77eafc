/* The nine IFO functions of librududiv.so (and ifoClose): the titles,
 * cells and streams of one title-set IFO file of a DVD-Video folder.
 *
 * A handle names one loaded IFO file; 0 means the file could not be read
 * (no such file, not the IFO file of a title set, damaged beyond use). Every
 * function accepts any handle and index: an unknown one gives 0, an empty
 * text or an untouched record. Texts belong to the library and stay valid
 * until the handle is closed. The functions may be called from several
 * threads. */
#ifndef RUDUDIV_H
#define RUDUDIV_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ifoHandle;

#pragma pack(push, 1)
/* A playing time: plain hours, minutes and seconds (frames dropped). */
typedef struct ifoTime {
    uint8_t hours;
    uint8_t minutes;
    uint8_t seconds;
    uint8_t unused; /* 0 */
} ifoTime;

/* One cell of a title, 17 bytes: first and last sector (inclusive, counted
 * from the start of the title set's title VOBs, little-endian), five zero
 * bytes, the cell's playing time. */
typedef struct ifoCell {
    uint32_t cellStart;
    uint32_t cellEnd;
    uint8_t reserved[5];
    ifoTime cellTime;
} ifoCell;
#pragma pack(pop)

/* Loads the title-set IFO file at `path` (its title set is characters 5
 * and 6 of its name); `flag` is not used. */
ifoHandle ifoOpen(const char *path, int32_t flag);
/* The number of titles (program chains of the title set's PGC table). */
int32_t ifoGetNumPGCI(ifoHandle handle);
/* The number of cells of title `title` (from 0); fills `time` (when given)
 * with the title's playing time. */
int32_t ifoGetPGCIInfo(ifoHandle handle, int32_t title, ifoTime *time);
/* Fills `cells` (room for as many records as ifoGetPGCIInfo answered) with
 * the cells of title `title`; returns their number. */
int32_t ifoGetPGCICells(ifoHandle handle, int32_t title, ifoCell *cells);
/* "MPEG-2 720x576 PAL 4:3": coding, frame size, TV standard, aspect. */
const char *ifoGetVideoDesc(ifoHandle handle);
int32_t ifoGetNumAudio(ifoHandle handle);
/* "English AC3 2ch 48kHz (0x80)": the four characters before the first ")"
 * are the stream's id. */
const char *ifoGetAudioDesc(ifoHandle handle, int32_t index);
int32_t ifoGetNumSubPic(ifoHandle handle);
/* "English (0x20)". */
const char *ifoGetSubPicDesc(ifoHandle handle, int32_t index);
/* Releases a handle; its texts are gone. */
void ifoClose(ifoHandle handle);

#ifdef __cplusplus
}
#endif

#endif
