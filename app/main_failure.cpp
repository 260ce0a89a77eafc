// Why a row's conversion failed.
#include "app/main.h"

#include "dialogs/desktop.h"

void Tfm_main::showFailureReason(int row)
{
    // Any row outside the list shows nothing; otherwise the message names the row's Name cell.
    if (!taskRows.contains(row))
        return;
    desktop().information(this, QStringLiteral("The encoder program could not convert \"%1\".")
                                    .arg(taskRows.at(row).cells[NameColumn]));
}
