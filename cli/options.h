// The command line of clipforge-cli: its options as plain data, the parse,
// the usage text, and the quality choices applied to a loaded profile.
#pragma once

#include "engine/quality.h"

#include <QString>
#include <QStringList>
#include <optional>

struct CliOptions {
    enum class Mode {
        Convert,      // --profile N ... --output DIR FILE...
        ListProfiles, // --list-profiles
        Help,         // --help
        ProfileHelp,  // --profile N --help: the profile's quality items
        DvdList,      // --dvd PATH [--chapters] --list [--profile N ...]
        DvdConvert,   // --dvd PATH [--chapters] [--rows LIST] [--audio I] [--subtitle I]
                      // --profile N ... --output DIR
    };
    Mode mode = Mode::Convert;
    int profile = 0;
    std::optional<QString> size;     // --size TEXT: an item of the size box
    std::optional<int> videoQuality; // --video-quality I: an index of the video box
    std::optional<int> audioQuality; // --audio-quality I: an index of the audio box
    std::optional<int> channels;     // --channels 1|2
    QString output;                  // --output DIR
    QStringList files;               // FILE...

    QString dvd;                 // --dvd PATH: a DVD folder, a VIDEO_TS folder or an IFO file
    bool chapters = false;       // --chapters: the chapter list instead of the title list
    QList<int> rows;             // --rows 1,3: positions in the list, from 1; empty: every row
    std::optional<int> audio;    // --audio I: an item of the rows' audio box, from 0
    std::optional<int> subtitle; // --subtitle I: an item of the subtitle box, 0 "No Subtitle"
};

// The outcome of a parse: the options, or the one line that says what is
// wrong with the command line (the program then prints the usage and exits
// with 2).
struct CliParse {
    CliOptions options;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Parses the arguments after the program's name. With --dvd, --profile is
// optional for --list (the DVD edition's first-start profile then gives
// the Output Size column). Options take their value
// as the next argument or after "=" ("--profile 27", "--profile=27"); "--"
// ends the options, so that a FILE may begin with "-". A profile number must
// name a profile the picker can load (see --list-profiles).
CliParse parseCliArguments(const QStringList &arguments);

// The usage, several lines, each ended by a line feed.
QString cliUsage();

// The profiles as --list-profiles prints them: number, category, display
// name and extension of every profile the picker can load, one per line.
QString profileListText();

// The quality items of a loaded profile as --profile N --help prints them:
// each box's items with the values that choose them, a first start's choice
// marked, and the boxes the profile does not offer said so.
QString profileItemsText(const ProfileQuality &quality);

// Applies the command line's choices to the boxes of `quality`: --size
// selects the item of that text (or that index), the quality options select
// the item of that index, --channels 1 "Mono" and 2 "Stereo". Returns the
// one line for a choice the profile does not offer (a disabled box, an item
// it does not have); the boxes are then left as they were.
QString applyCliChoices(ProfileQuality &quality, const CliOptions &options);
