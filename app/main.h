// The main window unit: the shared state of the program, the window's life
// (creation, first show, close), its layout variants, and the bindings that
// connect each subsystem's rules to the window's controls.
//
// Operations are grouped by subsystem; each group is implemented in its own
// file (main.cpp, main_skin.cpp, main_picker.cpp, main_profile.cpp,
// main_settings.cpp, main_runner.cpp, main_batch.cpp, main_tasklist.cpp,
// main_preview.cpp, main_dvd.cpp, main_dialogs.cpp, main_outside.cpp,
// main_keys.cpp, main_hint.cpp, main_failure.cpp).
#pragma once

#include "config/edition.h"
#include "dvd/dvdsource.h"
#include "engine/batch.h"
#include "engine/convertTh.h"
#include "engine/filejob.h"
#include "engine/joblog.h"
#include "engine/jobrecord.h"
#include "engine/options.h"
#include "engine/quality.h"
#include "sources/taskrows.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTimer;
class QTreeWidget;
class TSkin;
class TSkinObject;
class Tfm_about;
class Tfm_dir;
class Tfm_set;
class Tfm_show;

class Tfm_main : public QWidget
{
    Q_OBJECT
public:
    // `programFolder` is the folder the program's data files lie in (with a
    // trailing "/"); `startName` is the name the program was started under
    // (argv[0]). Tests pass their own; the program passes its real ones.
    Tfm_main(const QString &programFolder, const QString &startName, QWidget *parent = nullptr);
    ~Tfm_main() override;

    // ---- Startup, run mode and window lifecycle (main.cpp) ----------
    void FormCreate();
    void FormShow();
    // True when the close may go on; on allow the settings are saved. A
    // close during an add ends the add (its running probe is ended, the
    // files not yet probed are left) and goes on.
    bool FormCloseQuery();
    // Shows, in one error box at the first show, what is wrong with the skin
    // file and the encoder program: each named, with what to do.
    void reportBrokenDataFiles();
    // Why the skin file could not serve ("" when it did); set by loadSkin.
    QString skinProblem;
    // Why the encoder program cannot run ("" when it can), asked afresh.
    QString encoderProblem() const;
    // Shows the encoder's problem and returns true when it cannot run: the
    // commands that need it (adding files, Convert) are refused.
    bool refusedWithoutEncoder();
    // Applies the layout variant of (runMode, brandVariant).
    void applyLayout();
    // The task list shows check boxes (DVD mode layouts).
    bool lvCheckBoxes = false;
    // The exit command of the two file menus.
    void exitCommand();

    // The other forms, created at program start after this window.
    Tfm_dir *fm_dir = nullptr;
    Tfm_about *fm_about = nullptr;
    Tfm_set *fm_set = nullptr;
    Tfm_show *fm_show = nullptr;

    const QString programFolder; // with trailing "/"
    const QString startName;     // argv[0] as given

    // Shared state.
    QString exeName;
    RunMode runMode = RunMode::File;
    BrandVariant brandVariant = BrandVariant::B;
    int32_t currentCategory = -1;
    int32_t currentProfile = -1;
    int32_t loadedProfile = 0;
    int32_t currentJob = 0;
    bool converting = false;
    bool previewing = false;
    int32_t finishAction = 0;
    QString outputFolder;
    int32_t progressBase = 0;
    int32_t subPanelOffset = 0;
    intputrec jobRecord;
    // The task list's rows (cells, check boxes, source records); `lv` shows them.
    TaskRows taskRows;

    // Controls.
    TSkin *Skin1 = nullptr;
    QTreeWidget *lv = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QComboBox *cb_size = nullptr;
    QComboBox *cb_videobitrate = nullptr;
    QComboBox *cb_audiobitrate = nullptr;
    QComboBox *cb_channel = nullptr;
    QComboBox *cb_audio = nullptr;
    QComboBox *cb_subtitle = nullptr;
    QLineEdit *ed_output = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *im_mainico = nullptr;
    QWidget *pl_play = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    // The picker: the category column and the nineteen panels of buttons.
    QFrame *pl_main = nullptr;
    QFrame *pl_video1 = nullptr;
    QFrame *pl_video2 = nullptr;
    QFrame *pl_audio1 = nullptr;
    QFrame *pl_audio2 = nullptr;
    QFrame *pl_ipod = nullptr;
    QFrame *pl_iphone = nullptr;
    QFrame *pl_psp = nullptr;
    QFrame *pl_phone = nullptr;
    QFrame *pl_pmp = nullptr;
    QFrame *pl_appletv = nullptr;
    QFrame *pl_animation = nullptr;
    QFrame *pl_gphone = nullptr;
    QFrame *pl_win = nullptr;
    QFrame *pl_xbox = nullptr;
    QFrame *pl_hd = nullptr;
    QFrame *pl_avi = nullptr;
    QFrame *pl_mpeg = nullptr;
    QFrame *pl_mp4 = nullptr;
    QFrame *pl_mkv = nullptr;
    // The nineteen panels in the order of the layout table.
    QFrame *subPanels(int i) const;
    static constexpr int subPanelCount = 19;

    // ---- Skin surface and command dispatch (main_skin.cpp) ----------
    void loadSkin();
    void Skin1Click(const QString &objectName);
    void Skin1MouseDown(const QString &objectName);
    void Skin1MouseUp(const QString &objectName);
    // Builds the three pop-up menus (at window creation).
    void createMenus();
    // Pops `menu` up at its position for the brand variant.
    void popupMenu(QMenu *menu);
    // That position, relative to the window's top-left corner.
    QPoint popupOffset(const QMenu *menu) const;
    QMenu *pop_file = nullptr;
    QMenu *pop_dvd = nullptr;
    QMenu *pop_help = nullptr;
    // Skin texts and the slider written by other subsystems; each does nothing
    // when the skin lacks the object.
    void setSkinText(const QString &objectName, const QString &text);
    void setPlayBarPosition(int position);
    int playBarPosition() const;
    // The skin objects "profilestext", "play_time" and "play_bar", looked up
    // by loadSkin; empty when the skin lacks them.
    QPointer<TSkinObject> skin_profilestext;
    QPointer<TSkinObject> skin_play_time;
    QPointer<TSkinObject> skin_play_bar;

    // ---- Output folder, finish action, about and help (main_dialogs.cpp)
    void browseOutputFolder();  // skin command "browse"
    void openOutputFolder();    // skin command "open"
    void showFinishSettings();  // skin command "settings"
    void showAbout();           // "About"
    void openHelpPage();        // "Help", "Our Website"
    void openContactPage();     // "Support", "Contact us"

    // ---- Profile catalogue and picker (main_picker.cpp) -------------
    // Creates the category images, the profile buttons and the strips.
    void createPickerControls();
    // False when the header picture could not be loaded: the step that was
    // naming the profile (a profile load) ends there.
    bool showProfileName(int n);
    void openPicker(int n);
    void hidePicker();
    // False when the category's picture could not be loaded.
    bool leaveCategory(int c);
    void categoryPointed(int c);     // img_*MouseMove
    void profilePointed(int n);      // btim_NMouseMove
    void profileClicked(int n);      // btim_NClick
    void foldToFamily();
    // False when the button's picture could not be loaded.
    bool restoreProfileButton(int n);
    void Image94Click();
    void Image93Click();
    void Image2Click();
    void Image5Click();
    void im_mainicoClick();
    QString profileDisplayName; // UTF-16
    bool videoFirstPage = true;
    bool audioFirstPage = true;
    // The picture controls: btim[N] is btim_N, categoryImage[c] category c.
    QLabel *btim[133] = {};
    QLabel *categoryImage[14] = {};

    // ---- Picker images ---------------------------------------------
    // Each returns false when the picture could not be loaded (the error box
    // has then been shown).
    bool highlightButton(int n);
    bool resetButtonPicture(int n);
    bool highlightCategory(int c);
    bool resetCategoryPicture(int c);
    bool refreshHeaderImage();

    // ---- Profile definition file and quality boxes (main_profile.cpp)
    void loadProfile(int n);
    // Why the last profile load failed ("" after a load that succeeded): a
    // missing, empty or cut "profiles.pop". Convert is refused meanwhile,
    // since the boxes and options are still the previous profile's.
    QString profileLoadError;
    // Shows that reason and returns true while it stands.
    bool refusedWithoutProfile();
    void cb_sizeChange();
    void cb_videobitrateChange();
    void cb_audiobitrateChange();
    VideoRates profileVideoRates;
    // The loaded profile with the quality boxes as they stand now.
    ProfileQuality profileQuality() const;
    // Shows a loaded profile's boxes, rates and options line.
    void showProfileQuality(const ProfileQuality &quality);

    // ---- Saved settings and quality memory (main_settings.cpp) -------
    void loadSettings();
    void saveSettings();
    void saveQualityChoices(int n);
    // The two INI files, set by loadSettings: the settings file and the
    // quality memory file beside it. Empty before the first load.
    QString settingsPath;
    QString qualityMemoryPath;

    // ---- Encoder runner and progress (main_runner.cpp) --------------
    void startEncoderJob();
    void setJobProgress(int32_t v);
    void Timer2Timer();
    void onEncoderExit();
    // Asks the running encoder program to finish its file and stop; it is
    // ended by force after the grace period (Stop). Returns at once.
    void stopEncoderJob();
    // True while a stopped job's encoder is still finishing its file.
    bool encoderStopping() const;
    // The last job's encoder could not start or did not exit with 0.
    bool lastJobFailed = false;
    // The encoder run of the current job: process, pipes and threads.
    TRunnerState runner;
    // The row whose job runs (or ran last); a Stop moves `currentJob` on,
    // not this.
    int jobRow = -1;
    // What the current job's encoder has said so far.
    JobOutput jobOutput;
    // The logs of the current batch, one per job.
    std::optional<BatchLog> batchLog;
    // Keeps what the job of `row` left: its log, why it failed, the name
    // its output took.
    void recordJobEnd(int row, const QString &status, int startError);

    // ---- Command line and batch control (main_batch.cpp) ------------
    // The user's choices as the option builders read them: the loaded
    // profile and the quality boxes.
    QualityChoices qualityChoices() const;
    // The job of row `currentJob` from the user's choices and `ed_output`;
    // not ready when no output folder is set.
    FileJob fileJob() const;
    void buildFileJob();
    // Starts the encoder on `job` (a file's or a DVD row's) and returns true;
    // a job that is not ready (the output folder was emptied during the
    // batch) ends the batch with a warning instead.
    bool startJob(const FileJob &job);
    void startBatch();
    void stopBatch();
    // The first steps of every batch: the first row, an empty bar shown,
    // converting set.
    void beginBatch();
    // Ends the batch where it stands (Stop, or a job that cannot be built):
    // bar hidden, the row index past the last row, converting cleared.
    void endBatch();
    // Carries out a batch step: writes its statuses, then starts its row's
    // job (by the run mode's builder) or ends the batch, with the finish
    // action when the step says so.
    void applyBatchStep(const BatchStep &step);
    // The batch step for `event` on the rows as they stand.
    BatchStep batchStepFor(BatchEvent event, int row) const;
    void refreshEstimates();

    // ---- File task list (main_tasklist.cpp) -------------------------
    // Makes `lv` show `taskRows`: every change of the rows reaches the list,
    // and a check box the user changes reaches the rows.
    void bindTaskList();
    void showTaskRowChange(TaskRows::Change change, int row, int column);
    void addFiles();
    // What Add Files does with the files its dialog hands back: the list
    // shown, each file probed and added in order, the first row selected
    // when none is.
    void addChosenFiles(const QStringList &files);
    void addFolder();
    // What Add Folder does with the folder its chooser hands back.
    void addFolderFiles(const QString &folder);
    // Adds the files at `paths` one after the other, each once its probe is
    // done, and then says in one message which files were left out and why.
    // Refused while a batch runs or another add is under way, and without an
    // encoder program; `folderScan` lets the window's events run between the
    // files as a folder scan does. A close of the window ends it (no message
    // then). Every road that adds files (the dialogs, a drop, the start
    // arguments) goes through here.
    void addSourceFiles(const QStringList &paths, bool folderScan = false);
    // Probes one file and adds its row; false (with the reason in
    // `whyLeftOut`) when the probe cannot describe it. Refused (false, no
    // reason) while another probe runs.
    bool addSourceFile(const QString &path, QString *whyLeftOut = nullptr);
    // Set while an add waits for its probes.
    bool adding = false;
    // Set by a close during an add: the add ends after the current file.
    bool addCancelled = false;
    // Shows "Please wait until the files have been added!" and returns true
    // while an add is under way.
    bool refusedWhileAdding();
    // The dialog with the reason why the last job of `row` failed (and
    // where its log lies); nothing for a row whose job did not fail.
    void showFailureReason(int row);
    void removeSelected();
    void clearList();
    void lvMouseDown();

    // ---- Preview (main_preview.cpp) ---------------------------------
    void startFilePreview();
    // What both preview starts share once the command is let through: the
    // first selected row, paused playback resumed, then (unless a preview
    // plays already) the row played from `reference(row)` until it stops.
    void previewSelectedRow(const std::function<QString(int row)> &reference, bool filePreview);
    // The first selected row of the task list, or -1.
    int firstSelectedRow() const;
    void playPreview(const QString &mediaReference, bool filePreview);
    void onPreviewPosition(double p);
    void Timer1Timer();
    void togglePreviewPause();
    void stopPreview();
    bool previewPaused = false;
    bool barDragging = false;
    int previewRow = 0;
    int previewElapsed = 0;
    int previewStartOffset = 0;
    bool previewJustStarted = false;

    // ---- DVD source (main_dvd.cpp) ----------------------------------------
    // The DVD: its IFO files, the list mode (`dvdSource.titleMode`), the
    // remembered check boxes; the rows are `taskRows`.
    DvdSource dvdSource;
    // True while Add DVD waits for a disc drive or searches a folder; the
    // other commands are refused meanwhile.
    bool dvdReading = false;
    void addDvd();
    void addIfo();
    // Add DVD and Add IFO after their dialogs: on a folder (a disc, a copy
    // of one, a VIDEO_TS folder) and on chosen IFO files. For paths that
    // arrive otherwise (dropped, given at start).
    void addDvdPath(const QString &path);
    void addIfoPaths(const QStringList &paths);
    void switchList();
    void checkAllRows(bool checked);
    void startDvdJob();
    void startDvdPreview();
    void lvClick();
    void showRowTracks(int row);
    // The selection changed (by a click, the keyboard or a command): the
    // track boxes show the first selected row's tracks, so that a choice
    // made in them is one its row offers.
    void lvSelectionChange();
    void cb_audioChange();
    void cb_subtitleChange();
    // cb_audio and cb_subtitle as before any DVD was loaded.
    void showNoTracks();

    // ---- Sources from outside: drops and start arguments (main_outside.cpp)
    // Files and folders dropped onto the window. In file mode the files are
    // added as Add Files adds chosen files and each folder is scanned as Add
    // Folder scans one, with their guard; in DVD mode a DVD folder goes to
    // addDvdPath, or else IFO files to addIfoPaths.
    void dropSources(const QList<QUrl> &urls);
    // The sources named on the command line (the arguments after the
    // program's name), once the first show has loaded the saved settings: in
    // file mode added as Add Files adds chosen files, in DVD mode the first
    // one goes to addDvdPath (an IFO file to addIfoPaths). Without arguments,
    // or in file mode without a usable encoder program (the start has said
    // so), nothing happens.
    void addStartArguments(const QStringList &arguments);

    // ---- Keys and the task list's context menu (main_keys.cpp) ---------
    // Delete, Enter, Space and Ctrl+A on the list, Ctrl+O in the window, and
    // the list's context menu; created with the window.
    void createShortcuts();
    // The context menu for a right click on `row` (-1 below the last row);
    // the caller owns it. Each entry runs its command with its guards.
    QMenu *taskListMenu(int row);
    void lvContextMenu(const QPoint &position);

    // ---- The hint line under the list (main_hint.cpp) -------------------
    // The skin's text "hint" shows how a batch goes while it runs ("Converting
    // 3 of 9 · 00:04:12 left"), what came of it when it has ended ("9
    // converted, 1 failed, 00:12:40") until the next command, and otherwise
    // the edition's own text. A batch that ends normally is also announced
    // by a desktop notification.
    QString hintText() const;
    void showIdleHint();
    // A new batch: every row reads "Ready" again and the batch's clock starts.
    void resetForBatch();
    // Where the batch stands, `encodedSecs` into the current row.
    void showBatchProgress(int32_t encodedSecs);
    // The batch has ended: normally (`finished`), or by Stop or a job that
    // could not be built.
    void showBatchEnd(bool finished);
    // Before any command (a skin command, a key, the context menu, a drop):
    // the outcome of the last batch gives way to the edition's text.
    void beforeCommand();
    bool hintShowsOutcome = false;
    QElapsedTimer batchClock;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    // Shows "Please first stop play!" or "Please first stop convert!" and
    // returns true while the preview plays or a batch runs.
    bool refusedWhileBusy();
    // The running time in seconds of the previewed row; 0 when the row is
    // not in the list.
    int32_t previewDuration() const;
    // Shows "Please first stop convert!" and returns true while a batch runs.
    bool refusedWhileConverting();
    // Shows "Please wait, the DVD is being read!" and returns true while
    // Add DVD waits for a drive or searches.
    bool refusedWhileReadingDvd();
    // The steps after a DVD load: the row `longest` selected (rows selected
    // before stay so), the list click, the list repainted.
    void afterDvdLoad(int longest);
    bool shown_ = false;
};

struct ComboModel;
// The plain view of one drop-down list of the window: items, selection and
// whether it is enabled.
ComboModel comboModel(const QComboBox *box);
