/*
 * Derives the names of the two INI files from the executable name, finds (and creates) the folder
 * they lie in, and maps SavedSettings to and from the keys of the "output", "profiles" and "plane"
 * sections. Reading fills each missing or unreadable key with its default; writing stores the keys
 * one after another through IniFile, each as its own read and replace of the file.
 */
#include "config/settings.h"

#include "config/edition.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// A slash is added only when missing, so "/home/u/Videos" and "/home/u/Videos/" both give
// "/home/u/Videos/".
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

const QString sectionOutput = QStringLiteral("output");
const QString sectionProfiles = QStringLiteral("profiles");
const QString sectionPlane = QStringLiteral("plane");

} // namespace

QString settingsFileName(const QString &exeName)
{
    const QString base = dropExe(exeName);
    // The last dot counts, so "a.b.c" gives "a.b.ini".
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? base : base.left(dot)) + QStringLiteral(".ini");
}

QString qualityMemoryFileName(const QString &exeName)
{
    return QStringLiteral("pro ") + settingsFileName(exeName);
}

QString settingsFolder()
{
    const QString folder =
        withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
        QStringLiteral("clipforge/");
    QDir().mkpath(folder);
    return folder;
}

QString defaultOutputFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
}

SavedSettings readSettings(const IniFile &file, int32_t defaultProfile)
{
    SavedSettings s;
    // A stored text that is no integer reads as the default given here, since iniParseInteger
    // falls back to it.
    s.videoFirstPage = file.readBool(sectionPlane, QStringLiteral("video"), true);
    s.audioFirstPage = file.readBool(sectionPlane, QStringLiteral("audio"), true);
    s.outputPath = file.readString(sectionOutput, QStringLiteral("path"), defaultOutputFolder());
    s.selcetindex = file.readInteger(sectionProfiles, QStringLiteral("selcetindex"), 1);
    s.selcetsubindex =
        file.readInteger(sectionProfiles, QStringLiteral("selcetsubindex"), defaultProfile);
    s.finishSelcet = file.readInteger(sectionProfiles, QStringLiteral("FinishSelcet"), 0);
    return s;
}

int32_t finishActionAtStart(int32_t saved)
{
    return saved == 2 ? 0 : saved;
}

void writeSettings(IniFile &file, const SavedSettings &s)
{
    // Each call reads and replaces the whole file, and a key that already holds its value leaves
    // the file untouched.
    file.writeString(sectionOutput, QStringLiteral("path"), s.outputPath);
    file.writeInteger(sectionProfiles, QStringLiteral("selcetsubindex"), s.selcetsubindex);
    file.writeInteger(sectionProfiles, QStringLiteral("selcetindex"), s.selcetindex);
    file.writeInteger(sectionProfiles, QStringLiteral("FinishSelcet"), s.finishSelcet);
    file.writeBool(sectionPlane, QStringLiteral("video"), s.videoFirstPage);
    file.writeBool(sectionPlane, QStringLiteral("audio"), s.audioFirstPage);
}
