// Finding the IFO files of a DVD: the search of Add DVD over directory
// listings, and the loading of Add DVD and Add IFO into a DVD source.
#pragma once

#include "dvd/dvdsource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One entry of a directory listing.
struct DirEntry {
    QString name;
    bool folder = false;
    bool operator==(const DirEntry &) const = default;
};
using DirectoryLister = std::function<QList<DirEntry>(const QString &folder)>;

// Every entry of `folder` (files and folders, hidden ones included; "." and
// ".." left out), ordered by name with letter case ignored (as upper case),
// as the platform the program first ran on lists a folder, so that
// VTS_01_0.IFO comes before VTS_02_0.IFO and titles are numbered alike on
// every machine. Names differing only in letter case follow in code order.
// Empty when the folder cannot be read.
QList<DirEntry> listDirectory(const QString &folder);
// The order listDirectory gives.
void sortByName(QList<DirEntry> &entries);

// The search of Add DVD (findIfoFiles): walks the listing of `folder`, in
// its order, calling `betweenEntries` before each entry; calls `take` with
// the full path of every IFO file (extension ".ifo" in any letter case)
// except VIDEO_TS.IFO, and searches a subfolder named VIDEO_TS (any letter
// case) the same way; when that subfolder's search took a file, the rest of
// this folder's listing is not looked at. No other folder is entered.
// Answers whether a file was taken, whether or not it could be read.
bool findIfoFiles(const QString &folder, const std::function<void(const QString &)> &take,
                  const std::function<void()> &betweenEntries = {},
                  const DirectoryLister &list = listDirectory);

// Add DVD after its dialog, on a source already forgotten: searches `folder`
// and takes every IFO file found into `source` and `rows`. Answers whether
// IFO files were found (rows may still be none: none could be read).
bool searchDvdFolder(DvdSource &source, TaskRows &rows, const QString &folder,
                     const QualityChoices &choices,
                     const std::function<void()> &betweenEntries = {},
                     const IfoFunctions &ifo = rududivFunctions(),
                     const DirectoryLister &list = listDirectory);

// Add IFO after its dialog, on a source already forgotten: takes the files
// in order; after each, `afterLoad` runs when the list has rows, else the
// loading ends there (the files after it are not taken). Answers false when
// it ended so: the selected files were invalid.
bool takeIfoFiles(DvdSource &source, TaskRows &rows, const QStringList &paths,
                  const QualityChoices &choices, const std::function<void()> &afterLoad = {},
                  const IfoFunctions &ifo = rududivFunctions());
