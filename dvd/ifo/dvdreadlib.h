// libdvdread, loaded privately. libdvdread exports `ifoOpen` and `ifoClose`
// without symbol versions and calls them itself through its own symbol
// table, so a library of ours exporting the same names (the nine IFO
// functions) would capture those inner calls wherever libdvdread was bound
// against the process's global symbols. libmpv loads libdvdread globally
// (through libdvdnav), so a plain dlopen would hand back that copy. The
// library is therefore loaded into a link-map namespace of its own, where
// only its own symbols are seen; the few functions used (opening a DVD,
// reading its files) are reached through this table. Nothing outside
// dvd/ifo includes this header.
#pragma once

#include <dvdread/dvd_reader.h>
#include <string>

namespace dvd::detail {

struct DvdReadFunctions {
    dvd_reader_t *(*open2)(void *, const dvd_logger_cb *, const char *) = nullptr;
    void (*close)(dvd_reader_t *) = nullptr;
    dvd_file_t *(*openFile)(dvd_reader_t *, int, dvd_read_domain_t) = nullptr;
    void (*closeFile)(dvd_file_t *) = nullptr;
    ssize_t (*readBlocks)(dvd_file_t *, int, size_t, unsigned char *) = nullptr;
    ssize_t (*readBytes)(dvd_file_t *, void *, size_t) = nullptr;
    ssize_t (*fileSize)(dvd_file_t *) = nullptr;
};

// The functions of the private libdvdread, loaded on first use (thread-safe);
// nullptr when it cannot be loaded, with the reason in `error`.
const DvdReadFunctions *dvdRead(std::string *error = nullptr);

// True when the loaded libdvdread lives in a namespace of its own (false
// when only the fallback, a local dlopen, worked).
bool dvdReadIsPrivate();

} // namespace dvd::detail
