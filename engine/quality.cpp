#include "engine/quality.h"

#include "config/qualitymemory.h"
#include "engine/datafiles.h"
#include "profiles/catalogue.h"
#include "profiles/profiledef.h"

ProfileQuality loadProfileQuality(int n, const QString &programFolder, const IniFile &memory,
                                  RunMode mode, const ProfileQuality &before)
{
    // Read afresh on every load; nothing of the file is kept.
    const QString path = programFolder + QStringLiteral("profiles.pop");
    const ProfileLines lines = readProfileLines(path, n);
    // A file that is missing, empty or cut short loads nothing: a profile
    // half loaded would run the last profile's options, or none, into this
    // profile's file type.
    QString problem;
    if (!lines.opened)
        problem = lines.error + QLatin1Char('.');
    else if (lines.empty)
        problem = QStringLiteral("The profile file \"%1\" is empty.").arg(path);
    else if (!lines.complete)
        problem = QStringLiteral("The profile file \"%1\" ends before the lines of profile %2.")
                      .arg(path)
                      .arg(n);
    if (!problem.isEmpty()) {
        ProfileQuality unchanged = before;
        unchanged.error = problem + QLatin1Char(' ') + QString::fromLatin1(reinstallAdvice);
        return unchanged;
    }
    ProfileQuality loaded = before;
    loaded.error.clear();
    loaded.profile = n;
    if (hasDisplayName(n))
        loaded.displayName = displayNameOf(n);
    const ProfileRules rules{n, mode, profileExtension(loaded.displayName)};
    applyProfileLines(loaded.boxes, loaded.videoRates, loaded.profileOpts, lines, rules);
    selectQualityChoices(loaded.boxes, readQualityChoices(memory, n, mode));
    return loaded;
}
