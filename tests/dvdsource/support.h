// What the DVD source tests share: the quality choices rows are sized by,
// the rows' captions and a few other views of a task list.
#pragma once

#include "dvd/dvdsource.h"
#include "engine/quality.h"

#include <QStringList>

// The choices of profile 27 (iPod, MPEG-4, .mp4) as a first start of the DVD
// ripper loads them.
inline QualityChoices ipodChoices()
{
    return loadProfileQuality(27, QStringLiteral(PROGRAM_DIR), IniFile(), RunMode::Dvd).choices();
}

inline QStringList captions(const TaskRows &rows)
{
    QStringList list;
    for (int i = 0; i < rows.count(); ++i)
        list << rows.at(i).cells[NameColumn];
    return list;
}

inline QVector<bool> checks(const TaskRows &rows)
{
    return rows.checkedRows();
}
