// DVD references ("vts://TT*START*END*AUDIO*SUB*/ROOT") in the preview: a
// libmpv stream protocol "vts" that reads the reference's run of sectors
// with the DVD reading library, the same bytes the encoder program converts.
// Qt-free: the stream callbacks run on libmpv's threads; each stream opens
// the disc itself and none calls back into libmpv.
#pragma once

#include <optional>

struct mpv_stream_cb_info;

namespace preview {

// The stream protocol's open function, for mpv_stream_cb_add_ro with the
// scheme "vts": fills `info` with a stream of the reference `uri` (seekable,
// its size known). MPV_ERROR_LOADING_FAILED for a reference that cannot be
// played.
int openDvdStream(void *userData, char *uri, mpv_stream_cb_info *info);

// The tracks a reference asks for, as mpv's "src-id" of its tracks (the
// demuxer's stream ids: 0x80 for AC3 stream 0x80, 0x1c1 for MPEG audio
// 0xc1, 0x20 for subpicture 0x20); 0 for none. AUDIO "0" asks for the title
// set's first audio stream.
struct DvdTracks {
    int audio = 0;
    int subtitle = 0;
};

// Nothing for a reference that cannot be played.
std::optional<DvdTracks> dvdTracks(const char *reference);

} // namespace preview
