// Starts the real main window (with its four dialogs), offscreen, under an
// edition name, and tears it down after the test.
#pragma once

#include "app/forms.h"
#include "app/main.h"
#include "common/files.h"
#include "common/recording_desktop.h"
#include "config/settings.h"
#include "profiles/picker.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

class MainWindow
{
public:
    explicit MainWindow(const QString &name, const QString &programFolder = QStringLiteral(PROGRAM_DIR),
                        bool show = true)
    {
        previous_ = setDesktop(&recorder);
        forms = createForms(programFolder, name);
        if (show) {
            forms.fm_main->show();
            QApplication::processEvents();
        }
    }
    ~MainWindow()
    {
        // Nothing may block the teardown.
        forms.fm_main->previewing = false;
        forms.fm_main->converting = false;
        destroyForms(forms);
        setDesktop(previous_);
    }
    Tfm_main *operator->() const { return forms.fm_main; }
    Tfm_main &w() const { return *forms.fm_main; }

    RecordingDesktop recorder;
    AppForms forms;

private:
    Desktop *previous_ = nullptr;
};

// The status column of every row of the task list, as the user reads it.
inline QStringList listStatuses(const Tfm_main &w)
{
    QStringList texts;
    for (int i = 0; i < w.lv->topLevelItemCount(); ++i)
        texts << w.lv->topLevelItem(i)->text(4);
    return texts;
}

// Writes the settings edition `name` finds in `home` at its start: profile
// `profile` picked (with its category) and `outputFolder` as the output.
inline void saveStartSettings(const ScopedConfigHome &home, const QString &name, int profile,
                              const QString &outputFolder)
{
    QDir().mkpath(home.folder());
    IniFile settings(home.folder() + settingsFileName(name));
    SavedSettings saved;
    saved.outputPath = outputFolder;
    saved.selcetsubindex = profile;
    saved.selcetindex = picker::categoryOfProfile(profile);
    writeSettings(settings, saved);
}
