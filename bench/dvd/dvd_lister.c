/* Lists every title, cell and stream of the IFO files named on its command
 * line through the nine IFO functions, linked at build time as the program
 * links them: what bench_dvd_list starts once per listing. */
#include "dvd/rududiv/rududiv.h"

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    for (int a = 1; a < argc; ++a) {
        const ifoHandle h = ifoOpen(argv[a], 0);
        printf("%s: %s\n", argv[a], ifoGetVideoDesc(h));
        for (int32_t i = 0; i < ifoGetNumAudio(h); ++i)
            printf("  audio %s\n", ifoGetAudioDesc(h, i));
        for (int32_t i = 0; i < ifoGetNumSubPic(h); ++i)
            printf("  subpicture %s\n", ifoGetSubPicDesc(h, i));
        for (int32_t t = 0; t < ifoGetNumPGCI(h); ++t) {
            ifoTime time;
            const int32_t n = ifoGetPGCIInfo(h, t, &time);
            ifoCell *cells = calloc(n > 0 ? (size_t)n : 1, sizeof *cells);
            if (!cells)
                return 1;
            ifoGetPGCICells(h, t, cells);
            printf("  title %d %d:%02d:%02d\n", t + 1, time.hours, time.minutes, time.seconds);
            for (int32_t c = 0; c < n; ++c)
                printf("    cell %u..%u %ds\n", cells[c].cellStart, cells[c].cellEnd,
                       cells[c].cellTime.hours * 3600 + cells[c].cellTime.minutes * 60 +
                           cells[c].cellTime.seconds);
            free(cells);
        }
        ifoClose(h);
    }
    return 0;
}
