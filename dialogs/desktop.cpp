#include "dialogs/desktop.h"

#include "dialogs/dir.h"
#include "dialogs/notification.h"
#include "engine/opener.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

Desktop realDesktop;
Desktop *current = &realDesktop;

// Counts down from 30 and then powers the machine off through systemd,
// unless the user presses Cancel first.
void startShutdownCountdown(QWidget *parent)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Shutdown"), QString(),
                                QMessageBox::Cancel, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    auto *remaining = new int(30);
    auto *timer = new QTimer(box);
    const auto showText = [box, remaining] {
        box->setText(QStringLiteral("Converting finished. The computer will shut down in %1 seconds.")
                         .arg(*remaining));
    };
    showText();
    QObject::connect(timer, &QTimer::timeout, box, [box, timer, remaining, showText] {
        if (--*remaining > 0) {
            showText();
            return;
        }
        timer->stop();
        QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
        box->close();
    });
    QObject::connect(box, &QObject::destroyed, [remaining] { delete remaining; });
    timer->start(1000);
    box->show();
}

// The desktop's opener program.
const QString opener = QStringLiteral("xdg-open");

// How long an opener's failure is still reported: xdg-open reports a missing
// handler at once, but on a desktop without its own opener it runs the file
// browser or web browser itself and ends only when that program ends, which
// is no failure of opening any more.
constexpr int openerReportMs = 10000;

void warnOpenFailed(const QString &message, const QString &reason)
{
    desktop().warning(QApplication::activeWindow(), message + QLatin1Char('\n') + reason);
}

// Hands `target` to the opener; `message` begins the warning of a failure.
// The opener's end is looked at from this thread's event loop, without
// waiting; an opener that outlives the report time is still reaped.
void openOnDesktop(const QString &target, const QString &message)
{
    const OpenerStart start = startOpener(opener, {target});
    if (start.pid < 0) {
        warnOpenFailed(message, openerFailureReason(opener, start.error, ChildEnd{}));
        return;
    }
    auto *timer = new QTimer(QCoreApplication::instance());
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, pid = start.pid, message] {
        const std::optional<ChildEnd> end = openerEnd(pid);
        if (!end) {
            if (clock->elapsed() > openerReportMs)
                timer->setInterval(1000);
            return;
        }
        const bool reported = clock->elapsed() <= openerReportMs;
        timer->stop();
        timer->deleteLater();
        delete clock;
        const QString reason = openerFailureReason(opener, 0, *end);
        if (reported && !reason.isEmpty())
            warnOpenFailed(message, reason);
    });
    timer->start(50);
}

} // namespace

void Desktop::warning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QStringLiteral("Warning"), text, QMessageBox::Ok);
}

void Desktop::information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QStringLiteral("Information"), text, QMessageBox::Ok);
}

void Desktop::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QStringLiteral("Error"), text, QMessageBox::Ok);
}

bool Desktop::confirm(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QStringLiteral("Confirm"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QStringList Desktop::chooseFiles(QWidget *parent, const QString &caption, const QStringList &filters)
{
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString Desktop::chooseFolder(Tfm_dir *chooser, const QString &caption)
{
    return chooser ? chooser->chooseFolder(caption) : QString();
}

void Desktop::openFolder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return;
    openOnDesktop(path, QStringLiteral("Could not open the folder \"%1\".").arg(path));
}

void Desktop::openUrl(const QString &address)
{
    openOnDesktop(address, QStringLiteral("Could not open the web page %1.").arg(address));
}

void Desktop::notify(const QString &summary, const QString &body)
{
    sendNotification(QDBusConnection::sessionBus(),
                     notificationCall(QCoreApplication::applicationName(), summary, body));
}

void Desktop::shutdown(QWidget *parent)
{
    startShutdownCountdown(parent);
}

Desktop &desktop()
{
    return *current;
}

Desktop *setDesktop(Desktop *d)
{
    Desktop *previous = current;
    current = d ? d : &realDesktop;
    return previous == &realDesktop ? nullptr : previous;
}
