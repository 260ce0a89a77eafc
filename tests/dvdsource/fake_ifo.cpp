/*
 * Serves the IFO function table from the fakeIfoFiles map instead of real files. open looks a path
 * up, appends a pointer to its record to a handle table and returns the slot's index. Every query
 * resolves the handle through that table and answers 0 or an empty string for an unknown handle,
 * title or stream index. close empties the slot and lowers fakeOpenHandles, so a test can check
 * that each file it opened was closed.
 */
#include "fake_ifo.h"

#include <cstring>

std::map<std::string, FakeIfoFile> fakeIfoFiles;
int fakeOpenHandles = 0;

namespace {

// Slot 0 stays null, so handle 0 is the failure value of open; slots are only appended, never
// reused, so a closed handle keeps resolving to null.
std::vector<const FakeIfoFile *> handles = {nullptr};

const FakeIfoFile *file(ifoHandle handle)
{
    return handle < handles.size() ? handles[handle] : nullptr;
}

const FakeTitle *title(ifoHandle handle, int32_t t)
{
    const FakeIfoFile *f = file(handle);
    return f && t >= 0 && std::size_t(t) < f->titles.size() ? &f->titles[std::size_t(t)] : nullptr;
}

// Splits whole seconds into hours, minutes and seconds with a zero last field: 3725 gives 1, 2, 5.
ifoTime timeOf(int seconds)
{
    return {uint8_t(seconds / 3600), uint8_t(seconds / 60 % 60), uint8_t(seconds % 60), 0};
}

const char *text(const std::vector<std::string> &texts, int32_t i)
{
    return i >= 0 && std::size_t(i) < texts.size() ? texts[std::size_t(i)].c_str() : "";
}

ifoHandle open(const char *path, int32_t)
{
    const auto found = fakeIfoFiles.find(path);
    if (found == fakeIfoFiles.end())
        return 0;
    handles.push_back(&found->second);
    ++fakeOpenHandles;
    return ifoHandle(handles.size() - 1);
}

int32_t numPgci(ifoHandle h)
{
    return file(h) ? int32_t(file(h)->titles.size()) : 0;
}

int32_t pgciInfo(ifoHandle h, int32_t t, ifoTime *time)
{
    const FakeTitle *ft = title(h, t);
    if (time)
        *time = timeOf(ft ? ft->seconds : 0);
    return ft ? int32_t(ft->cells.size()) : 0;
}

// The caller must give room for as many cells as pgciInfo returned for the title; each entry is
// zeroed before its start, end and time are set.
int32_t pgciCells(ifoHandle h, int32_t t, ifoCell *cells)
{
    const FakeTitle *ft = title(h, t);
    if (!ft)
        return 0;
    for (std::size_t c = 0; c < ft->cells.size(); ++c) {
        std::memset(&cells[c], 0, sizeof(ifoCell));
        cells[c].cellStart = ft->cells[c].start;
        cells[c].cellEnd = ft->cells[c].end;
        cells[c].cellTime = timeOf(ft->cells[c].seconds);
    }
    return int32_t(ft->cells.size());
}

const char *videoDesc(ifoHandle h)
{
    return file(h) ? file(h)->video.c_str() : "";
}

int32_t numAudio(ifoHandle h)
{
    return file(h) ? int32_t(file(h)->audio.size()) : 0;
}

const char *audioDesc(ifoHandle h, int32_t i)
{
    return file(h) ? text(file(h)->audio, i) : "";
}

int32_t numSubPic(ifoHandle h)
{
    return file(h) ? int32_t(file(h)->subpictures.size()) : 0;
}

const char *subPicDesc(ifoHandle h, int32_t i)
{
    return file(h) ? text(file(h)->subpictures, i) : "";
}

// Closing handle 0, an unknown handle or one already closed leaves the count as it is.
void close(ifoHandle h)
{
    if (h < handles.size() && handles[h]) {
        handles[h] = nullptr;
        --fakeOpenHandles;
    }
}

} // namespace

const IfoFunctions &fakeIfoFunctions()
{
    static const IfoFunctions functions = {open,     numPgci,   pgciInfo,  pgciCells,  videoDesc,
                                           numAudio, audioDesc, numSubPic, subPicDesc, close};
    return functions;
}
