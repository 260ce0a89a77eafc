// The DVD source of clipforge-cli: a DVD path loaded as the window's Add
// DVD (a folder) or Add IFO (an IFO file) loads it, the list as text, and
// the rows and tracks the command line chooses.
#pragma once

#include "cli/options.h"
#include "dvd/dvdsource.h"

#include <QString>

// Loads `path` into `source` (its list mode already set) and `rows`: a
// folder is searched as Add DVD searches, a file is taken as Add IFO takes
// one. Every row ends checked. Returns the text the window would show in
// its information box ("Can't find DVD disc.", "The selected IFO File is
// invalid, please choose another one."), or an empty text when the DVD was
// loaded, rows or not.
QString loadDvdPath(DvdSource &source, TaskRows &rows, const QString &path,
                    const QualityChoices &choices);

// The rows as --list prints them: one a line, tab-separated: the caption
// (with its leading blanks), "Width * Height", "Time", "Output Size", the
// row's audio descriptions joined by " | ", its subpicture descriptions
// joined by " | ".
QString dvdListText(const DvdSource &source, const TaskRows &rows);

// Checks the rows `options` chooses (every row when it names none) and
// unchecks the others, and gives the chosen rows the chosen tracks. Returns
// the one line for a row the list does not have or a track a chosen row
// does not offer; nothing is changed then.
QString chooseDvdRows(const DvdSource &source, TaskRows &rows, const CliOptions &options);
