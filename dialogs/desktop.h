// The desktop layer: everything that leaves the program goes through here —
// message boxes, the file dialog, opening a folder or a web page, desktop
// notifications, and shutting the computer down. The program installs the
// real one; tests install a recorder, so that no test ever opens a browser
// or powers the machine off.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class Tfm_dir;

class Desktop
{
public:
    virtual ~Desktop() = default;

    // Modal boxes with one OK button.
    virtual void warning(QWidget *parent, const QString &text);
    virtual void information(QWidget *parent, const QString &text);
    // The application's standard error box (input/output errors and the like).
    virtual void error(QWidget *parent, const QString &text);
    // Yes/No confirmation; true on Yes.
    virtual bool confirm(QWidget *parent, const QString &text);

    // The file dialog for adding sources: several files, hidden files shown,
    // resizable. `filters` are Qt name filters, the first one preselected.
    virtual QStringList chooseFiles(QWidget *parent, const QString &caption,
                                    const QStringList &filters);

    // The folder chooser `chooser` shown modally with `caption`: the folder
    // it hands back, empty when it was left without one.
    virtual QString chooseFolder(Tfm_dir *chooser, const QString &caption);

    // The desktop's default action on a folder (the file browser) or on a web
    // address (the browser), through xdg-open. Nothing waits for it; when it
    // cannot be done (no xdg-open, no program for the folder or the page, that
    // program failed at once) a warning says so. A folder that does not exist
    // opens nothing and says nothing.
    virtual void openFolder(const QString &path);
    virtual void openUrl(const QString &address);

    // A desktop notification with `summary` and `body`, over the session bus
    // (org.freedesktop.Notifications). Silently nothing where no session bus
    // or no notification service runs.
    virtual void notify(const QString &summary, const QString &body);

    // Shuts the computer down after a box that counts down 30 seconds and
    // offers Cancel, so that nobody loses the work of other open programs.
    virtual void shutdown(QWidget *parent);
};

// The layer in use. Never null: the real desktop until another is installed.
Desktop &desktop();
// Installs `d` (not owned) and returns the previous one; null restores the
// real desktop.
Desktop *setDesktop(Desktop *d);
