// Loading a profile's quality choices: from a profile number, the program
// folder and the quality memory to the four quality boxes, the five video
// rates, the profile's options line and the choices a job reads. The window,
// the command line and the tests all load profiles through this one function.
#pragma once

#include "config/edition.h"
#include "config/ini.h"
#include "engine/options.h"
#include "profiles/qualityboxes.h"

#include <QString>

// The quality boxes and what goes with them after a profile load.
struct ProfileQuality {
    int profile = 0;     // the loaded profile; 0 before the first load
    QString displayName; // profileDisplayName: carries the output extension
    QualityBoxes boxes = QualityBoxes::designed();
    VideoRates videoRates; // profileVideoRates
    QString profileOpts;   // the profile's options line (the profileOpts slot)
    QString error;         // set when "profiles.pop" could not serve: one line, naming it

    // What the builders read from the boxes as they stand now.
    QualityChoices choices() const
    {
        return qualityChoicesOf(profile, displayName, videoRates, boxes);
    }
};

// What a first start loads its profile onto: the designed boxes, no rates,
// no options line.
inline ProfileQuality firstStartQuality()
{
    return {};
}

// Loads profile n onto `before`, what the previous load left (the rules keep
// some of it: original-quality items of the list profiles, rate slots a line
// does not reach, lines the file does not hold): reads n's lines from
// "profiles.pop" in `programFolder` (ending in "/") afresh, applies them by
// the rules of `mode`, and selects the items `memory` remembers for n, or
// the mode's defaults where it remembers none (a store that names no file
// gives every default: a first start). The display name becomes n's when n
// has one. When the file cannot be read, is empty or ends before n's four
// lines are whole, the result is `before` with `error` set to one line that
// names the file, says what is wrong and advises a reinstall; nothing else
// changes.
ProfileQuality loadProfileQuality(int n, const QString &programFolder, const IniFile &memory,
                                  RunMode mode, const ProfileQuality &before = firstStartQuality());
