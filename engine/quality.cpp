#include "engine/quality.h"

#include "config/qualitymemory.h"
#include "profiles/catalogue.h"
#include "profiles/profiledef.h"

ProfileQuality loadProfileQuality(int n, const QString &programFolder, const IniFile &memory,
                                  RunMode mode, const ProfileQuality &before)
{
    // Read afresh on every load; nothing of the file is kept.
    const ProfileLines lines = readProfileLines(programFolder + QStringLiteral("profiles.pop"), n);
    if (!lines.opened) {
        ProfileQuality unchanged = before;
        unchanged.error = lines.error;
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
