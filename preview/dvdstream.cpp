/*
 * Turns a DVD reference into a libmpv stream. resolve parses the text and resolves it to a DVD
 * input. openDvdStream opens a RangeStream on that input and hands the heap object to libmpv as
 * the cookie. The four callbacks cast the cookie back to read, seek, size and finally delete the
 * stream. dvdTracks resolves the same way and maps the reference's audio and subpicture ids to
 * demuxer stream ids.
 */
#include "preview/dvdstream.h"

#include "dvd/ifo/rangestream.h"
#include "dvd/ifo/reference.h"

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <memory>

namespace preview {
namespace {

dvd::RangeStream *streamOf(void *cookie)
{
    return static_cast<dvd::RangeStream *>(cookie);
}

int64_t readStream(void *cookie, char *buffer, uint64_t count)
{
    const int64_t n = streamOf(cookie)->read(reinterpret_cast<uint8_t *>(buffer), count);
    // Any negative count from the stream becomes -1, the error value libmpv's read callback takes;
    // 0 passes through as end of stream.
    return n < 0 ? -1 : n;
}

int64_t seekStream(void *cookie, int64_t offset)
{
    // Negative offsets are refused before the cast to unsigned; on success the offset itself is
    // returned as the new position.
    if (offset < 0 || !streamOf(cookie)->seek(static_cast<uint64_t>(offset)))
        return MPV_ERROR_GENERIC;
    return offset;
}

int64_t sizeOfStream(void *cookie)
{
    return static_cast<int64_t>(streamOf(cookie)->size());
}

void closeStream(void *cookie)
{
    delete streamOf(cookie);
}

std::optional<dvd::DvdInput> resolve(const char *reference)
{
    if (!reference)
        return std::nullopt;
    const auto parsed = dvd::readVtsReference(reference);
    if (!parsed)
        return std::nullopt;
    return dvd::resolveVtsReference(*parsed);
}

} // namespace

int openDvdStream(void *, char *uri, mpv_stream_cb_info *info)
{
    const auto input = resolve(uri);
    if (!input)
        return MPV_ERROR_LOADING_FAILED;
    std::unique_ptr<dvd::RangeStream> stream = dvd::RangeStream::open(*input);
    if (!stream)
        return MPV_ERROR_LOADING_FAILED;
    // The unique_ptr gives up ownership to the cookie, and from here only closeStream deletes the
    // stream.
    info->cookie = stream.release();
    info->read_fn = readStream;
    info->seek_fn = seekStream;
    info->size_fn = sizeOfStream;
    info->close_fn = closeStream;
    info->cancel_fn = nullptr;
    return 0;
}

std::optional<DvdTracks> dvdTracks(const char *reference)
{
    const auto input = resolve(reference);
    if (!input)
        return std::nullopt;
    DvdTracks tracks;
    if (input->audio)
        tracks.audio = dvd::demuxerStreamId(input->audio->streamId);
    if (input->subpictureId)
        tracks.subtitle = dvd::demuxerStreamId(input->subpictureId);
    return tracks;
}

} // namespace preview
