/*
 * Loads libdvdread at run time and resolves the seven functions the DVD code calls into one table.
 * Loading happens once per process, on the first call to dvdRead or dvdReadIsPrivate. Its result
 * (the table, success, whether the library went into a link-map namespace of its own, and the
 * failure text) is kept in a function-local static that both functions read.
 */
#include "dvd/ifo/dvdreadlib.h"

#include <dlfcn.h>

namespace dvd::detail {
namespace {

struct Loaded {
    DvdReadFunctions functions;
    bool ok = false;
    bool isPrivate = false;
    std::string error;
};

// Resolves one symbol with dlsym and casts it to the table slot's pointer type; a missing symbol
// leaves the slot null and answers false.
template <typename Function> bool take(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // The soname the build was made against first, then the usual names.
    const char *const names[] = {
#ifdef DVDREAD_SONAME
        DVDREAD_SONAME,
#endif
        "libdvdread.so.8", "libdvdread.so"};
    void *library = nullptr;
    for (const char *name : names) {
        // LM_ID_NEWLM gives each successful call a fresh namespace; the loop stops at the first
        // name that loads.
        library = dlmopen(LM_ID_NEWLM, name, RTLD_NOW | RTLD_LOCAL);
        if (library) {
            loaded.isPrivate = true;
            break;
        }
    }
    if (!library) {
        // Without namespaces: at least keep libdvdread's own calls on itself.
        for (const char *name : names)
            if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND)))
                break;
    }
    if (!library) {
        // dlerror reports the last failed attempt only.
        const char *why = dlerror();
        loaded.error =
            std::string("libdvdread cannot be loaded") + (why ? std::string(": ") + why : "");
        return loaded;
    }
    DvdReadFunctions &f = loaded.functions;
    // The && chain stops at the first missing symbol, and ok is true only when all seven resolved.
    loaded.ok =
        take(library, "DVDOpen2", f.open2) && take(library, "DVDClose", f.close) &&
        take(library, "DVDOpenFile", f.openFile) && take(library, "DVDCloseFile", f.closeFile) &&
        take(library, "DVDReadBlocks", f.readBlocks) &&
        take(library, "DVDReadBytes", f.readBytes) && take(library, "DVDFileSize", f.fileSize);
    if (!loaded.ok)
        loaded.error = "libdvdread lacks DVDOpen2 (version 6.1 or later is needed)";
    // The library stays loaded for the life of the process.
    return loaded;
}

const Loaded &loaded()
{
    // A static local is initialised once, thread-safely, so the library is loaded at most once,
    // and a failure is kept rather than retried.
    static const Loaded l = load();
    return l;
}

} // namespace

const DvdReadFunctions *dvdRead(std::string *error)
{
    const Loaded &l = loaded();
    if (!l.ok) {
        if (error)
            *error = l.error;
        return nullptr;
    }
    return &l.functions;
}

bool dvdReadIsPrivate()
{
    // A table that failed to resolve counts as not private, even when the library was loaded into
    // its own namespace.
    return loaded().ok && loaded().isPrivate;
}

} // namespace dvd::detail
