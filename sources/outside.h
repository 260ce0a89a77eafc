// Sources that reach the program from outside the window's own dialogs:
// files and folders dropped onto the window from a file manager, the files
// named on the command line at start (also by a desktop's "Open with"), and
// the media types the desktop entries declare for that.
#pragma once

#include "config/edition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

enum class DropKind {
    File,      // file mode: added as Add Files adds a chosen file
    Folder,    // file mode: scanned as Add Folder scans a chosen folder
    DvdFolder, // DVD mode: loaded as Add DVD loads a DVD folder
    IfoFile,   // DVD mode: loaded as Add IFO loads a chosen IFO file
};

struct DropItem {
    DropKind kind;
    QString path;
    bool operator==(const DropItem &) const = default;
};

// What a drop of `urls` asks for in `mode`, in the order dropped. In file
// mode a folder is scanned and anything else local is a file to add (one
// that does not exist meets the probe like a chosen file). In DVD mode a
// folder is a DVD folder, a file whose name ends in ".ifo" (any letter case)
// an IFO file, and any other file is left out. Addresses that are not local
// files (web pages, remote shares) are left out in both modes.
QList<DropItem> dropItems(const QList<QUrl> &urls, RunMode mode);

// The sources named on the command line (the arguments after the program's
// name), in order, as absolute paths: a relative path is taken from
// `workingFolder` (the encoder runs in the program folder, so it must get
// absolute paths), a "file:" address becomes its local path, other
// addresses, empty arguments and one "--" (the end of options) are left out.
QStringList startArgumentPaths(const QStringList &arguments, const QString &workingFolder);

// The media types the file converter opens: the video formats of the add
// dialog's first filter and the audio formats of its "Audio Files" filter,
// as the desktop entry's MimeType= lists them.
QStringList openedMimeTypes();
