/*
 * Parses the command line into CliOptions and a mode, prints the usage text, the profile list and
 * one profile's box items, and applies the chosen size and qualities to a loaded profile.
 * parseCliArguments walks the arguments once, recording options and free file arguments, and only
 * afterwards chooses the mode from what it saw. At the first error it returns with parse.error
 * set. applyCliChoices works on a copy of the boxes and writes them back only when every choice
 * fits, so a failure leaves the quality untouched. main calls them in that order: parse, load the
 * profile, then apply the choices.
 */
#include "cli/options.h"

#include "engine/jobrecord.h"
#include "profiles/catalogue.h"
#include "profiles/picker.h"

namespace {

// The value of an option: after "=" in the same argument, or the next
// argument. Nothing when there is none.
std::optional<QString> optionValue(const QStringList &arguments, qsizetype &i,
                                   const QString &inlineValue, bool hasInline)
{
    // An inline value is used even when it is empty, so "--size=" gives an empty text. Only a
    // separate value advances i, which makes the loop skip the argument it consumed.
    if (hasInline)
        return inlineValue;
    // A valued option given as the last argument has no value.
    if (i + 1 >= arguments.size())
        return std::nullopt;
    return arguments[++i];
}

std::optional<int> wholeNumber(const QString &text)
{
    const std::optional<qint64> n = parseWholeNumber(text);
    // Numbers outside the int range are rejected rather than truncated, so "3000000000" gives
    // nothing.
    if (!n || *n < INT32_MIN || *n > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(*n);
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// One box's part of the profile's help: its items with their values.
QString boxItems(const QString &option, const ComboModel &box, bool channels)
{
    // A disabled box lists no items, only this one line.
    if (!box.enabled)
        return QStringLiteral("  %1: not offered by this profile\n").arg(option);
    QString text = QStringLiteral("  %1:\n").arg(option);
    // Channels items are numbered from 1 to match "--channels 1|2"; the other boxes use 0-based
    // indexes, as their options do. Numbers are right-aligned to width 2, and the box's selected
    // item is marked as the default.
    for (int i = 0; i < box.items.size(); ++i)
        text +=
            QStringLiteral("    %1  %2%3\n")
                .arg(channels ? i + 1 : i, 2)
                .arg(box.items[i], i == box.selected ? QStringLiteral("  (default)") : QString());
    return text;
}

} // namespace

CliParse parseCliArguments(const QStringList &arguments)
{
    CliParse parse;
    CliOptions &o = parse.options;
    bool listProfiles = false;
    bool help = false;
    bool profileGiven = false;
    bool outputGiven = false;
    bool optionsEnded = false;
    bool list = false;
    bool dvdGiven = false;
    bool rowsGiven = false;
    // fail stores the error in parse and returns a copy of it, so every error path leaves at once,
    // carrying whatever was parsed up to that point.
    const auto fail = [&parse](const QString &error) {
        parse.error = error;
        return parse;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // After "--", anything not starting with "-" and a bare "-" all count as files, so a name
        // such as "--x" after "--" is a file.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
            argument == QLatin1String("-")) {
            o.files << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Only the first "=" splits the argument: "--size=a=b" gives the name "--size" and the
        // value "a=b", and "--foo=1" is reported as the unknown option '--foo'.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals >= 0 ? argument.left(equals) : argument;
        const QString inlineValue = equals >= 0 ? argument.mid(equals + 1) : QString();
        const bool hasInline = equals >= 0;
        // flag rejects an inline value such as "--list=yes". Giving a flag twice is allowed.
        const auto flag = [&](bool &set) {
            if (hasInline)
                return false;
            set = true;
            return true;
        };
        if (name == QLatin1String("--list-profiles")) {
            if (!flag(listProfiles))
                return fail(QStringLiteral("--list-profiles takes no value"));
            continue;
        }
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            if (!flag(help))
                return fail(QStringLiteral("--help takes no value"));
            continue;
        }
        if (name == QLatin1String("--list")) {
            if (!flag(list))
                return fail(QStringLiteral("--list takes no value"));
            continue;
        }
        if (name == QLatin1String("--chapters")) {
            if (!flag(o.chapters))
                return fail(QStringLiteral("--chapters takes no value"));
            continue;
        }
        // Any other name fails here, including every single-dash form except "-h".
        static const QStringList valued = {
            "--profile", "--size", "--video-quality", "--audio-quality", "--channels",
            "--output",  "--dvd",  "--rows",          "--audio",         "--subtitle"};
        if (!valued.contains(name))
            return fail(QStringLiteral("unknown option %1").arg(quoted(name)));
        const std::optional<QString> value = optionValue(arguments, i, inlineValue, hasInline);
        if (!value)
            return fail(QStringLiteral("%1 needs a value").arg(name));
        if (name == QLatin1String("--output")) {
            // A folder made only of blanks fails, but a value that passes is kept untrimmed.
            if (value->trimmed().isEmpty())
                return fail(QStringLiteral("--output needs a folder"));
            o.output = *value;
            outputGiven = true;
        } else if (name == QLatin1String("--size")) {
            // The size text is not checked here; applyCliChoices checks it once the profile's
            // boxes are known.
            o.size = *value;
        } else if (name == QLatin1String("--dvd")) {
            if (value->isEmpty())
                return fail(QStringLiteral("--dvd needs a DVD folder or an IFO file"));
            o.dvd = *value;
            dvdGiven = true;
        } else if (name == QLatin1String("--rows")) {
            // A repeated --rows replaces the earlier list. Parts are trimmed, so "1, 3" works, and
            // duplicates are kept once in first-seen order: "3,1,3" gives 3,1.
            o.rows.clear();
            for (const QString &part : value->split(QLatin1Char(','))) {
                const std::optional<int> row = wholeNumber(part.trimmed());
                if (!row || *row < 1)
                    return fail(QStringLiteral("--rows takes row numbers from 1, not %1")
                                    .arg(quoted(part)));
                if (!o.rows.contains(*row))
                    o.rows << *row;
            }
            rowsGiven = true;
        } else {
            // Every remaining valued option needs a whole number.
            const std::optional<int> number = wholeNumber(*value);
            if (!number)
                return fail(
                    QStringLiteral("%1 needs a whole number, not %2").arg(name, quoted(*value)));
            if (name == QLatin1String("--profile")) {
                if (!isSelectableProfile(*number))
                    return fail(QStringLiteral("unknown profile number %1 (see --list-profiles)")
                                    .arg(*value));
                o.profile = *number;
                profileGiven = true;
            } else if (name == QLatin1String("--video-quality")) {
                // Quality indexes are not range-checked here; applyCliChoices checks them against
                // the profile's boxes.
                o.videoQuality = *number;
            } else if (name == QLatin1String("--audio-quality")) {
                o.audioQuality = *number;
            } else if (name == QLatin1String("--audio") || name == QLatin1String("--subtitle")) {
                // Only the lower bound is checked here; chooseDvdRows checks the upper bound
                // against each chosen row's tracks.
                if (*number < 0)
                    return fail(
                        QStringLiteral("%1 takes an item number from 0, not %2").arg(name, *value));
                (name == QLatin1String("--audio") ? o.audio : o.subtitle) = *number;
            } else {
                // The valued list leaves only --channels to reach this branch.
                if (*number != 1 && *number != 2)
                    return fail(QStringLiteral("--channels takes 1 or 2, not %1").arg(*value));
                o.channels = *number;
            }
        }
    }
    // --list-profiles outranks everything else that was parsed, and --help comes next. Neither
    // needs --profile or --output, and any files given are ignored.
    if (listProfiles) {
        o.mode = CliOptions::Mode::ListProfiles;
        return parse;
    }
    if (help) {
        // --help together with --profile becomes the help for that profile's items.
        o.mode = profileGiven ? CliOptions::Mode::ProfileHelp : CliOptions::Mode::Help;
        return parse;
    }
    // These options take effect only on a DVD, so they are rejected without --dvd.
    const bool dvdOnly = o.chapters || rowsGiven || o.audio || o.subtitle || list;
    if (!dvdGiven && dvdOnly)
        return fail(
            QStringLiteral("--chapters, --list, --rows, --audio and --subtitle need --dvd"));
    if (dvdGiven) {
        if (!o.files.isEmpty())
            return fail(QStringLiteral("--dvd takes no FILE"));
        if (list) {
            // --list converts nothing, so it refuses the conversion options. Without --profile it
            // uses the default profile for "clipforge-dvd", because the list shows output sizes
            // for a profile.
            if (outputGiven || rowsGiven || o.audio || o.subtitle)
                return fail(
                    QStringLiteral("--list takes no --output, --rows, --audio or --subtitle"));
            if (!profileGiven)
                o.profile = editionDefaultProfile(QStringLiteral("clipforge-dvd"));
            o.mode = CliOptions::Mode::DvdList;
            return parse;
        }
        if (!profileGiven)
            return fail(QStringLiteral("missing --profile N"));
        if (!outputGiven)
            return fail(QStringLiteral("missing --output DIR"));
        o.mode = CliOptions::Mode::DvdConvert;
        return parse;
    }
    // A file conversion needs a profile, an output folder and at least one file. They are checked
    // in that order, and the first one missing is reported.
    if (!profileGiven)
        return fail(QStringLiteral("missing --profile N"));
    if (!outputGiven)
        return fail(QStringLiteral("missing --output DIR"));
    if (o.files.isEmpty())
        return fail(QStringLiteral("no FILE to convert"));
    return parse;
}

QString cliUsage()
{
    return QStringLiteral(
        "Usage: clipforge-cli --list-profiles\n"
        "       clipforge-cli --profile N --help\n"
        "       clipforge-cli --profile N [--size TEXT] [--video-quality I] [--audio-quality I]\n"
        "                     [--channels 1|2] --output DIR FILE...\n"
        "       clipforge-cli --dvd PATH [--chapters] --list [--profile N ...]\n"
        "       clipforge-cli --dvd PATH [--chapters] [--rows LIST] [--audio I] [--subtitle I]\n"
        "                     --profile N [...] --output DIR\n"
        "\n"
        "Converts each FILE with output profile N into the folder DIR, one after the\n"
        "other, as the Clipforge window does; existing files are never overwritten\n"
        "(a second run writes NAME_1, NAME_2, ...).\n"
        "\n"
        "With --dvd, the titles of a DVD are the rows, as the DVD ripper lists them\n"
        "after Add DVD on PATH (a DVD folder or disc, or its VIDEO_TS folder; an IFO\n"
        "file is loaded as Add IFO loads it); --chapters lists the chapters too.\n"
        "  --list                prints the rows, one a line, tab-separated: caption,\n"
        "                        frame size, time, output size for profile N (the DVD\n"
        "                        ripper's first profile without --profile), the audio\n"
        "                        streams and the subpicture streams (each joined by \" | \")\n"
        "  --rows LIST           converts the rows numbered in LIST (from 1, such as 1,3);\n"
        "                        every row without it\n"
        "  --audio I             the audio stream of those rows: item I of their audio\n"
        "                        streams (0 the first)\n"
        "  --subtitle I          the subtitle burned in: 0 \"No Subtitle\", I the I-th\n"
        "                        subpicture stream\n"
        "Each row is written as its caption plus the extension (Title_01.mp4,\n"
        "Chapter_02.mp4).\n"
        "\n"
        "The quality starts from what a first start of the window chooses for the\n"
        "profile (the window's remembered choices are neither read nor written);\n"
        "the options change it:\n"
        "  --size TEXT           a frame size as the size box shows it (or its index)\n"
        "  --video-quality I     an index of the video quality box: 0 \"Higher quality\"\n"
        "                        ... 4 \"Lower Quliay\", 5 the original quality where offered\n"
        "  --audio-quality I     an index of the audio quality box, the same way\n"
        "  --channels 1|2        1 \"Mono\", 2 \"Stereo\"\n"
        "--profile N --help lists the items profile N offers.\n"
        "\n"
        "Exit status: 0 when every file (row) was converted, 1 when one failed,\n"
        "nothing could be converted or the DVD cannot be read, 2 for a usage error,\n"
        "130 after Ctrl+C.\n");
}

QString profileListText()
{
    // A negative field width pads on the right, so the number is right-aligned in 4 columns while
    // category and profile are left-aligned in 15 and 50. Longer texts are not cut.
    QString text = QStringLiteral("%1  %2  %3  %4\n")
                       .arg(QStringLiteral("No."), 4)
                       .arg(QStringLiteral("Category"), -15)
                       .arg(QStringLiteral("Profile"), -50)
                       .arg(QStringLiteral("Extension"));
    for (const int n : selectableProfiles()) {
        const QString name = displayNameOf(n);
        text += QStringLiteral("%1  %2  %3  %4\n")
                    .arg(n, 4)
                    .arg(picker::categoryTitle(picker::categoryOfProfile(n)), -15)
                    .arg(name, -50)
                    .arg(profileExtension(name));
    }
    return text;
}

QString profileItemsText(const ProfileQuality &quality)
{
    QString text = QStringLiteral("Profile %1: %2\n").arg(quality.profile).arg(quality.displayName);
    text += boxItems(QStringLiteral("--size TEXT"), quality.boxes.cb_size, false);
    text += boxItems(QStringLiteral("--video-quality I"), quality.boxes.cb_videobitrate, false);
    text += boxItems(QStringLiteral("--audio-quality I"), quality.boxes.cb_audiobitrate, false);
    text += boxItems(QStringLiteral("--channels 1|2"), quality.boxes.cb_channel, true);
    return text;
}

QString applyCliChoices(ProfileQuality &quality, const CliOptions &options)
{
    QualityBoxes boxes = quality.boxes;
    // Rejects a disabled box or an index outside its items, and names the profile so the user can
    // look up its offer with --help.
    const auto offered = [&](const char *what, const ComboModel &box, int index) -> QString {
        if (!box.enabled || index < 0 || index >= box.items.size())
            return QStringLiteral("profile %1 offers no %2 %3 (see --profile %1 --help)")
                .arg(quality.profile)
                .arg(QLatin1String(what))
                .arg(index);
        return QString();
    };
    if (options.size) {
        // The size is matched first as an exact item text and only then as an index. If "1" is not
        // an item's text, it means item 1; an item whose text is itself a number wins over the
        // index reading.
        int index = static_cast<int>(boxes.cb_size.items.indexOf(*options.size));
        if (index < 0)
            index = wholeNumber(*options.size).value_or(-1);
        // Same rule as offered, but the error quotes the text as given instead of the index.
        if (!boxes.cb_size.enabled || index < 0 || index >= boxes.cb_size.items.size())
            return QStringLiteral("profile %1 offers no size %2 (see --profile %1 --help)")
                .arg(quality.profile)
                .arg(quoted(*options.size));
        boxes.cb_size.select(index);
    }
    if (options.videoQuality) {
        const QString error =
            offered("video quality", boxes.cb_videobitrate, *options.videoQuality);
        if (!error.isEmpty())
            return error;
        boxes.cb_videobitrate.select(*options.videoQuality);
    }
    if (options.audioQuality) {
        const QString error =
            offered("audio quality", boxes.cb_audiobitrate, *options.audioQuality);
        if (!error.isEmpty())
            return error;
        boxes.cb_audiobitrate.select(*options.audioQuality);
    }
    if (options.channels) {
        // "--channels 2" selects item 1. Any failure, even an enabled box with too few items, is
        // reported as the profile offering no choice of channels.
        const QString error = offered("channels", boxes.cb_channel, *options.channels - 1);
        if (!error.isEmpty())
            return QStringLiteral(
                       "profile %1 offers no choice of channels (see --profile %1 --help)")
                .arg(quality.profile);
        boxes.cb_channel.select(*options.channels - 1);
    }
    // The copy replaces the profile's boxes only here, after every choice has passed.
    quality.boxes = boxes;
    return QString();
}
