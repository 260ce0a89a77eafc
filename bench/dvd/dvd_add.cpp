// Add DVD in the DVD ripper's window (offscreen) on a DVD of three title
// sets and 30 chapters, in the title list and in the chapter list: the
// search, the nine IFO functions, the rows and the list view, as a user's
// Add DVD runs them once the folder is chosen. Against `lsdvd -x` listing
// the same DVD (goal: at most 1.5 times as long). clipforge-cli --dvd
// --chapters --list, a program started per listing, is printed beside.
// Runs alternate; medians.
//
//   build/bench/bench_dvd_add [RUNS=30] [DVD_FOLDER]   (default: the tests'
//   three-title-set fixture)
#include "app/forms.h"
#include "app/main.h"
#include "bench/bench_support.h"
#include "common/dvd_fixture.h"
#include "dialogs/desktop.h"
#include "dvd_bench.h"

#include <QTreeWidget>
#include <cstdlib>

namespace {

class QuietDesktop : public Desktop
{
public:
    void warning(QWidget *, const QString &) override {}
    void information(QWidget *, const QString &) override {}
    void error(QWidget *, const QString &) override {}
};

} // namespace

int main(int argc, char **argv)
{
    BenchApp app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    std::string errors;
    const std::string root =
        argc > 2 ? std::string(argv[2]) : sharedDvdFixture(DvdFixtureKind::ThreeSets, &errors);
    if (root.empty()) {
        std::fprintf(stderr, "no DVD fixture: %s\n", errors.c_str());
        return 1;
    }
    QuietDesktop quiet;
    setDesktop(&quiet);
    AppForms forms = createForms(QStringLiteral(PROGRAM_DIR), QStringLiteral("clipforge-dvd"));
    Tfm_main &w = *forms.fm_main;
    w.show();
    QApplication::processEvents();
    const QString folder = QString::fromStdString(root);
    const std::string cli = std::string(PROGRAM_DIR) + "clipforge-cli";

    std::vector<double> lsdvd, titles, chapters, cliList;
    int titleRows = 0, chapterRows = 0;
    for (int i = 0; i < runs; ++i) {
        lsdvd.push_back(secondsOf([&] {
            runTool({"lsdvd", "-x", root}, nullptr, {}, "/dev/null");
        }));
        w.dvdSource.titleMode = true;
        titles.push_back(secondsOf([&] {
            w.addDvdPath(folder);
            QApplication::processEvents();
        }));
        titleRows = w.lv->topLevelItemCount();
        w.dvdSource.titleMode = false;
        chapters.push_back(secondsOf([&] {
            w.addDvdPath(folder);
            QApplication::processEvents();
        }));
        chapterRows = w.lv->topLevelItemCount();
        cliList.push_back(secondsOf([&] {
            runTool({cli, "--dvd", root, "--chapters", "--list"}, nullptr, {}, "/dev/null");
        }));
    }
    destroyForms(forms);

    const double l = median(lsdvd) * 1000;
    const double t = median(titles) * 1000;
    const double c = median(chapters) * 1000;
    const double p = median(cliList) * 1000;
    std::printf("DVD folder %s: %d title rows, %d chapter-list rows; %d runs per side\n",
                root.c_str(), titleRows, chapterRows, runs);
    std::printf("lsdvd -x, a program per listing:              %8.2f ms (median)\n", l);
    std::printf("Add DVD in the window, title list:            %8.2f ms (median)\n", t);
    std::printf("Add DVD in the window, chapter list:          %8.2f ms (median)\n", c);
    std::printf("clipforge-cli --chapters --list, a program:   %8.2f ms (median)\n", p);
    std::printf("ratio Add DVD (chapters) / lsdvd -x:          %8.3f (goal <= 1.5)\n", c / l);
    std::printf("ratio Add DVD (titles) / lsdvd -x:            %8.3f\n", t / l);
    std::printf("ratio clipforge-cli list / lsdvd -x:          %8.3f\n", p / l);
    return 0;
}
