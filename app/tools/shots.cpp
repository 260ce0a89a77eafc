// Writes PNG screenshots of the main window, offscreen, for each edition
// name given (by default the four layouts: file and DVD mode, brands A and B,
// and the picker open in both brands and in one-category editions).
//
//   clipforge-shots OUTDIR [NAME ...]
//
// Runs with a scratch settings folder, so the user's settings stay untouched.
#include "app/forms.h"
#include "app/main.h"
#include "app/skin.h"
#include "dialogs/desktop.h"
#include "profiles/catalogue.h"
#include "profiles/picker.h"
#include "sources/taskrows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <clocale>
#include <cstdio>
#include <functional>

namespace {
// Boxes are not shown while taking pictures.
class QuietDesktop : public Desktop
{
public:
    void warning(QWidget *, const QString &) override {}
    void information(QWidget *, const QString &) override {}
    void error(QWidget *, const QString &) override {}
    // Answering yes lets any step that asks first go on as if the user agreed, with nothing shown.
    bool confirm(QWidget *, const QString &) override { return true; }
    void openFolder(const QString &) override {}
    void openUrl(const QString &) override {}
    void notify(const QString &, const QString &) override {}
    void shutdown(QWidget *) override {}
};


// One picture: the edition the window starts under and what is done before
// the picture is taken.
struct Shot {
    // The base name of the picture in the output folder; main adds ".png", or "-menu.png" for the
    // pop-up picture.
    QString file;
    // The edition name handed to createForms, which builds a fresh window for each shot.
    QString edition;
    // May be null, and then the window is pictured as it starts; otherwise it runs after the
    // window is shown and events are processed.
    std::function<void(Tfm_main &)> prepare;
    // When set, the pop-up (a menu, an open drop-down list) it opens is
    // pictured as well ("FILE-menu.png").
    std::function<QWidget *(Tfm_main &)> menu = nullptr;
};

// Shows profile n as a profile load would: category, pointer and name
// (loadProfile shows the name and the header picture).
void chooseProfile(Tfm_main &w, int n)
{
    w.currentCategory = picker::categoryOfProfile(n);
    w.currentProfile = n;
    w.loadProfile(n);
}

// Moves the pointer over a skin object, so that its hover look shows.
void hoverSkin(Tfm_main &w, const QPoint &point)
{
    // The event carries the point in the skin's own coordinates and mapped to the screen; with no
    // button held, it counts as a plain move.
    QMouseEvent move(QEvent::MouseMove, point, w.Skin1->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event at once rather than queueing it, so the hover look is set
    // before this returns.
    QApplication::sendEvent(w.Skin1, &move);
}

// Builds twelve shots: two picker shots for each of three editions, one picker shot for each of
// three more, the DVD hover shot, and two menu shots.
QList<Shot> pickerShots()
{
    QList<Shot> shots;
    for (const QString &edition : {QStringLiteral("clipforge"), QStringLiteral("vexmo-converter"),
                                   QStringLiteral("vexmo-dvd-ripper")}) {
        shots << Shot{edition + QStringLiteral("-picker-video"), edition, [](Tfm_main &w) {
                          chooseProfile(w, 1);
                          w.openPicker(1);
                          w.profilePointed(1);
                          w.profilePointed(2);
                          // Pointing at 1, then 2, then 103 leaves 103 as the last profile pointed
                          // when the picture is taken.
                          w.profilePointed(103);
                      }};
        shots << Shot{edition + QStringLiteral("-picker-device"), edition, [](Tfm_main &w) {
                          chooseProfile(w, 29);
                          w.openPicker(29);
                          w.profilePointed(30);
                      }};
    }
    for (const QString &edition : {QStringLiteral("clipforge-ipod"), QStringLiteral("vexmo-mp3"),
                                   QStringLiteral("clipforge-mkv")})
        shots << Shot{edition + QStringLiteral("-picker"), edition, [](Tfm_main &w) {
                          // No profile is chosen here, so the picker opens on the profile the
                          // edition loads at start.
                          w.openPicker(w.loadedProfile);
                          const PickerEdition e = pickerEdition(w.exeName);
                          const int first = picker::panelButtons(e.panel).front();
                          // The pointer goes one past the panel's first button; a panel whose
                          // first button is profile 40 gets profile 41 pointed.
                          w.profilePointed(first + 1);
                      }};
    shots << Shot{QStringLiteral("clipforge-dvd-hover"), QStringLiteral("clipforge-dvd"),
                  [](Tfm_main &w) {
                      chooseProfile(w, 46);
                      hoverSkin(w, w.Skin1->objectRect(QStringLiteral("converter")).center());
                  }};
    // With no prepare step, the window is pictured as it starts, and only then is the file object
    // clicked to open the pop-up for the second picture.
    shots << Shot{QStringLiteral("clipforge-file"), QStringLiteral("clipforge"), nullptr,
                  [](Tfm_main &w) {
                      w.Skin1Click(QStringLiteral("file"));
                      return w.pop_file;
                  }};
    shots << Shot{QStringLiteral("vexmo-dvd-help"), QStringLiteral("vexmo-dvd"), nullptr,
                  [](Tfm_main &w) {
                      w.Skin1Click(QStringLiteral("help"));
                      // at(2) is not range-checked, so the help menu must hold at least three
                      // entries; the third is the one shown highlighted.
                      w.pop_help->setActiveAction(w.pop_help->actions().at(2));
                      return w.pop_help;
                  }};
    return shots;
}

// Rows whose names hold underscores, with the quality boxes of a profile that
// offers the original quality (long items).
void fillListRows(Tfm_main &w)
{
    chooseProfile(w, 2);
    // The bitrate boxes are set only after the profile is shown, and the last entry of each is
    // taken as the long item.
    w.cb_videobitrate->setCurrentIndex(w.cb_videobitrate->count() - 1);
    w.cb_audiobitrate->setCurrentIndex(w.cb_audiobitrate->count() - 1);
    const char *const names[] = {"clip_h264", "holiday_2023_beach_day", "my_gig_live_cut",
                                 "g_j_p_q_y"};
    const char *const statuses[] = {"Finish", "Failed", "42.17%", "Ready"};
    // The count 4 has to match both the names and the statuses arrays, which are paired by index.
    for (int i = 0; i < 4; ++i) {
        Toriginalinfo source;
        source.sourcePath = QStringLiteral("/videos/%1.mp4").arg(QLatin1String(names[i]));
        source.frameSize = QStringLiteral("1280x720");
        // The loop counter ends the duration, so i = 2 gives "00:01:32".
        source.durationText = QStringLiteral("00:01:3%1").arg(i);
        source.videoRate = QStringLiteral("1077");
        source.audioRate = QStringLiteral("128");
        TaskRow row = fileRow(source, QStringLiteral("10.63MB"));
        // The status cell is overwritten after fileRow builds the row, so the four rows show four
        // different states.
        row.cells[StatusColumn] = QString::fromLatin1(statuses[i]);
        w.taskRows.add(row);
    }
    w.lv->show();
    // Row 1 is the second row, holiday_2023_beach_day with status "Failed", pictured in its
    // selected look.
    w.lv->topLevelItem(1)->setSelected(true);
}

QList<Shot> listShots()
{
    QList<Shot> shots;
    for (const QString &edition : {QStringLiteral("clipforge"), QStringLiteral("vexmo-converter")})
        shots << Shot{edition + QStringLiteral("-list"), edition, fillListRows,
                      [](Tfm_main &w) -> QWidget * {
                          w.cb_videobitrate->showPopup();
                          // The open list lives in a window of its own, so that window, not the
                          // combo box, is what gets grabbed.
                          return w.cb_videobitrate->view()->window();
                      }};
    shots << Shot{QStringLiteral("clipforge-list-context"), QStringLiteral("clipforge"),
                  fillListRows, [](Tfm_main &w) -> QWidget * {
                      QMenu *menu = w.taskListMenu(1);
                      // The point 40,50 inside the list view is mapped to screen coordinates, so
                      // the menu lies over the list.
                      menu->popup(w.lv->mapToGlobal(QPoint(40, 50)));
                      return menu;
                  }};
    return shots;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is forced only when neither a platform nor a display is set; a run
    // under a desktop keeps its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    // The scratch folder must be in place before QApplication exists; it is removed when config
    // goes out of scope at the end of main.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    // Set after QApplication, which may take the locale from the environment, so C-library number
    // formatting keeps the dot as decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QuietDesktop quiet;
    setDesktop(&quiet);

    // Checked after QApplication has taken out the arguments Qt recognises.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [EDITION-NAME ...]\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    QList<Shot> shots;
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        // Named shots have no prepare step, so each pictures its edition's window as it starts.
        shots << Shot{name, name, nullptr};
    }
    if (shots.isEmpty()) {
        for (const QString &name : {QStringLiteral("clipforge"), QStringLiteral("vexmo-converter"),
                                    QStringLiteral("clipforge-dvd"),
                                    QStringLiteral("vexmo-dvd-ripper")})
            shots << Shot{name, name, [](Tfm_main &w) { chooseProfile(w, w.loadedProfile > 0 ? w.loadedProfile : 1); }};
        shots << pickerShots();
        shots << listShots();
    }

    for (const Shot &shot : shots) {
        AppForms forms = createForms(QStringLiteral(PROGRAM_DIR), shot.edition);
        forms.fm_main->show();
        // A fixed ten rounds of event processing, not a wait on any condition, let the show and
        // layout events settle before and after prepare.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        if (shot.prepare)
            shot.prepare(*forms.fm_main);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        const QString file = outDir + QLatin1Char('/') + shot.file + QStringLiteral(".png");
        // grab renders the widget itself, which works offscreen; a failed save ends the whole run
        // with status 1.
        if (!forms.fm_main->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
        // The pop-up opens only after the main picture is saved, so it never appears in that
        // picture.
        if (shot.menu) {
            QWidget *menu = shot.menu(*forms.fm_main);
            for (int i = 0; i < 10; ++i)
                QApplication::processEvents();
            const QString menuFile = outDir + QLatin1Char('/') + shot.file + QStringLiteral("-menu.png");
            if (!menu->grab().save(menuFile)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(menuFile));
                return 1;
            }
            std::printf("%s\n", qPrintable(menuFile));
            // Hidden before the forms are destroyed, so no open pop-up is left behind for the next
            // shot.
            menu->hide();
        }
        // Forms are destroyed after every shot, since the next shot may need another edition.
        destroyForms(forms);
    }
    return 0;
}
