// Files and folders of a test: reading a file whole, and a configuration
// home of the test's own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The bytes of the file at `path`; empty when it cannot be read.
QByteArray contents(const QString &path);

// Every entry of `folder`, hidden ones included, sorted.
QStringList folderEntries(const QString &folder);

// Makes an existing folder one this process cannot create files in, for as
// long as the object lives: its write permission taken away, and for the
// super-user (whom permissions do not stop) the folder made immutable.
// `made()` is false when neither works here; `reason()` is the system's
// message for a file that cannot be created there ("Permission denied",
// "Operation not permitted").
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString &folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;
    bool made() const { return made_; }
    const QString &reason() const { return reason_; }

private:
    QString folder_;
    bool immutable_ = false;
    bool made_ = false;
    QString reason_;
};

// Points the user's configuration home at a fresh folder for one test, so
// that the settings of other tests do not count.
class ScopedConfigHome
{
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    QString path() const { return home_.path(); }
    // Where the two INI files of this program lie.
    QString folder() const { return home_.path() + QStringLiteral("/clipforge/"); }

private:
    QTemporaryDir home_;
    QByteArray previous_;
};
