/*
 * Turns the raw fields of a title set's IFO data into values and texts: BCD playing times, MPEG-PS
 * stream ids built from a format and a program chain's control entries, and the language, video,
 * audio and subpicture descriptions that the IFO functions hand out. The descriptions build on
 * streamCode and languageName, so a stream is named the same way wherever it is shown. The palette
 * helpers convert the program chain's YCrCb entries into the hex text for the subtitle decoder's
 * palette option. Every function here is pure, and no state is shared between calls.
 */
#include "dvd/ifo/titleset.h"

#include <algorithm>
#include <cstdio>

namespace dvd {
namespace {

// Reads a packed BCD byte as tens in the high nibble and units in the low one, so 0x45 gives 45.
// Nibbles above 9 are not rejected: 0xff gives 165.
int bcd(uint8_t value)
{
    return (value >> 4) * 10 + (value & 0x0f);
}

struct Language {
    const char *code;
    const char *name;
};

// ISO 639-1, sorted by code.
constexpr Language kLanguages[] = {
    {"aa", "Afar"},
    {"ab", "Abkhazian"},
    {"ae", "Avestan"},
    {"af", "Afrikaans"},
    {"ak", "Akan"},
    {"am", "Amharic"},
    {"an", "Aragonese"},
    {"ar", "Arabic"},
    {"as", "Assamese"},
    {"av", "Avaric"},
    {"ay", "Aymara"},
    {"az", "Azerbaijani"},
    {"ba", "Bashkir"},
    {"be", "Belarusian"},
    {"bg", "Bulgarian"},
    {"bh", "Bihari"},
    {"bi", "Bislama"},
    {"bm", "Bambara"},
    {"bn", "Bengali"},
    {"bo", "Tibetan"},
    {"br", "Breton"},
    {"bs", "Bosnian"},
    {"ca", "Catalan"},
    {"ce", "Chechen"},
    {"ch", "Chamorro"},
    {"co", "Corsican"},
    {"cr", "Cree"},
    {"cs", "Czech"},
    {"cu", "Church Slavic"},
    {"cv", "Chuvash"},
    {"cy", "Welsh"},
    {"da", "Danish"},
    {"de", "German"},
    {"dv", "Divehi"},
    {"dz", "Dzongkha"},
    {"ee", "Ewe"},
    {"el", "Greek"},
    {"en", "English"},
    {"eo", "Esperanto"},
    {"es", "Spanish"},
    {"et", "Estonian"},
    {"eu", "Basque"},
    {"fa", "Persian"},
    {"ff", "Fulah"},
    {"fi", "Finnish"},
    {"fj", "Fijian"},
    {"fo", "Faroese"},
    {"fr", "French"},
    {"fy", "Western Frisian"},
    {"ga", "Irish"},
    {"gd", "Gaelic"},
    {"gl", "Galician"},
    {"gn", "Guarani"},
    {"gu", "Gujarati"},
    {"gv", "Manx"},
    {"ha", "Hausa"},
    {"he", "Hebrew"},
    {"hi", "Hindi"},
    {"ho", "Hiri Motu"},
    {"hr", "Croatian"},
    {"ht", "Haitian"},
    {"hu", "Hungarian"},
    {"hy", "Armenian"},
    {"hz", "Herero"},
    {"ia", "Interlingua"},
    {"id", "Indonesian"},
    {"ie", "Interlingue"},
    {"ig", "Igbo"},
    {"ii", "Sichuan Yi"},
    {"ik", "Inupiaq"},
    {"in", "Indonesian"},
    {"io", "Ido"},
    {"is", "Icelandic"},
    {"it", "Italian"},
    {"iu", "Inuktitut"},
    {"iw", "Hebrew"},
    {"ja", "Japanese"},
    {"ji", "Yiddish"},
    {"jv", "Javanese"},
    {"ka", "Georgian"},
    {"kg", "Kongo"},
    {"ki", "Kikuyu"},
    {"kj", "Kuanyama"},
    {"kk", "Kazakh"},
    {"kl", "Kalaallisut"},
    {"km", "Khmer"},
    {"kn", "Kannada"},
    {"ko", "Korean"},
    {"kr", "Kanuri"},
    {"ks", "Kashmiri"},
    {"ku", "Kurdish"},
    {"kv", "Komi"},
    {"kw", "Cornish"},
    {"ky", "Kirghiz"},
    {"la", "Latin"},
    {"lb", "Luxembourgish"},
    {"lg", "Ganda"},
    {"li", "Limburgan"},
    {"ln", "Lingala"},
    {"lo", "Lao"},
    {"lt", "Lithuanian"},
    {"lu", "Luba-Katanga"},
    {"lv", "Latvian"},
    {"mg", "Malagasy"},
    {"mh", "Marshallese"},
    {"mi", "Maori"},
    {"mk", "Macedonian"},
    {"ml", "Malayalam"},
    {"mn", "Mongolian"},
    {"mo", "Moldavian"},
    {"mr", "Marathi"},
    {"ms", "Malay"},
    {"mt", "Maltese"},
    {"my", "Burmese"},
    {"na", "Nauru"},
    {"nb", "Norwegian Bokmal"},
    {"nd", "North Ndebele"},
    {"ne", "Nepali"},
    {"ng", "Ndonga"},
    {"nl", "Dutch"},
    {"nn", "Norwegian Nynorsk"},
    {"no", "Norwegian"},
    {"nr", "South Ndebele"},
    {"nv", "Navajo"},
    {"ny", "Chichewa"},
    {"oc", "Occitan"},
    {"oj", "Ojibwa"},
    {"om", "Oromo"},
    {"or", "Oriya"},
    {"os", "Ossetian"},
    {"pa", "Panjabi"},
    {"pi", "Pali"},
    {"pl", "Polish"},
    {"ps", "Pushto"},
    {"pt", "Portuguese"},
    {"qu", "Quechua"},
    {"rm", "Romansh"},
    {"rn", "Rundi"},
    {"ro", "Romanian"},
    {"ru", "Russian"},
    {"rw", "Kinyarwanda"},
    {"sa", "Sanskrit"},
    {"sc", "Sardinian"},
    {"sd", "Sindhi"},
    {"se", "Northern Sami"},
    {"sg", "Sango"},
    {"sh", "Serbo-Croatian"},
    {"si", "Sinhala"},
    {"sk", "Slovak"},
    {"sl", "Slovenian"},
    {"sm", "Samoan"},
    {"sn", "Shona"},
    {"so", "Somali"},
    {"sq", "Albanian"},
    {"sr", "Serbian"},
    {"ss", "Swati"},
    {"st", "Southern Sotho"},
    {"su", "Sundanese"},
    {"sv", "Swedish"},
    {"sw", "Swahili"},
    {"ta", "Tamil"},
    {"te", "Telugu"},
    {"tg", "Tajik"},
    {"th", "Thai"},
    {"ti", "Tigrinya"},
    {"tk", "Turkmen"},
    {"tl", "Tagalog"},
    {"tn", "Tswana"},
    {"to", "Tonga"},
    {"tr", "Turkish"},
    {"ts", "Tsonga"},
    {"tt", "Tatar"},
    {"tw", "Twi"},
    {"ty", "Tahitian"},
    {"ug", "Uighur"},
    {"uk", "Ukrainian"},
    {"ur", "Urdu"},
    {"uz", "Uzbek"},
    {"ve", "Venda"},
    {"vi", "Vietnamese"},
    {"vo", "Volapuk"},
    {"wa", "Walloon"},
    {"wo", "Wolof"},
    {"xh", "Xhosa"},
    {"yi", "Yiddish"},
    {"yo", "Yoruba"},
    {"za", "Zhuang"},
    {"zh", "Chinese"},
    {"zu", "Zulu"},
};

// Falls back to "Unknown" after the switch, so an out-of-range enum value still gets a name.
const char *formatName(AudioFormat format)
{
    switch (format) {
    case AudioFormat::AC3:
        return "AC3";
    case AudioFormat::MPEG1:
        return "MPEG-1";
    case AudioFormat::MPEG2:
        return "MPEG-2";
    case AudioFormat::LPCM:
        return "LPCM";
    case AudioFormat::DTS:
        return "DTS";
    case AudioFormat::SDDS:
        return "SDDS";
    case AudioFormat::Unknown:
        break;
    }
    return "Unknown";
}

// Rounds to the nearest integer and clamps to a colour channel's 0..255, so converted values just
// outside that range are held at its ends rather than wrapping.
int clampByte(double value)
{
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<int>(value + 0.5);
}

} // namespace

double PlayTime::totalSeconds() const
{
    const double whole = wholeSeconds();
    // Adds the frames as a fraction of a second only when the rate is known; with a zero rate the
    // division is skipped. For 1:23:45 and 12 frames at 30 fps this gives 5025.4.
    return framesPerSecond > 0 ? whole + static_cast<double>(frames) / framesPerSecond : whole;
}

PlayTime decodePlayTime(uint8_t hour, uint8_t minute, uint8_t second, uint8_t frame)
{
    PlayTime time;
    time.hours = bcd(hour);
    time.minutes = bcd(minute);
    time.seconds = bcd(second);
    // The two high bits of the frame byte pick the rate, and codes 0 and 2 leave it at 0. For
    // example, frame byte 0xd2 has high bits 3, so 30 fps, and its low bits 0x12 give 12 frames.
    switch (frame >> 6) {
    case 1:
        time.framesPerSecond = 25;
        break;
    case 3:
        time.framesPerSecond = 30;
        break;
    default:
        time.framesPerSecond = 0;
        break;
    }
    // Frames are read only when the rate is valid, which keeps totalSeconds from ever dividing by
    // zero.
    time.frames = time.framesPerSecond ? bcd(frame & 0x3f) : 0;
    return time;
}

int audioStreamId(AudioFormat format, uint16_t audioControl, int index)
{
    int base = 0x80;
    switch (format) {
    case AudioFormat::DTS:
        base = 0x88;
        break;
    case AudioFormat::LPCM:
        base = 0xa0;
        break;
    case AudioFormat::MPEG1:
    case AudioFormat::MPEG2:
        base = 0xc0;
        break;
    default:
        break;
    }
    // Bit 15 marks the control entry present, and then bits 8..10 hold the stream number;
    // otherwise the index's low three bits are used. For example, DTS with control 0x8200 gives
    // 0x88 + 2 = 0x8a, and an absent entry at index 9 gives 0x88 + 1.
    const int number = (audioControl & 0x8000) ? (audioControl >> 8) & 0x07 : index & 0x07;
    return base + number;
}

int subpictureStreamId(uint32_t subpictureControl, bool wide, int index)
{
    int number = index & 0x1f;
    // With bit 31 set, the 5-bit number comes from bits 24..28 for 4:3 or from bits 16..20 for
    // 16:9. A control of 0x83010000 therefore yields 0x23 in a 4:3 set and 0x21 in a wide one.
    if (subpictureControl & 0x80000000u)
        number = static_cast<int>((subpictureControl >> (wide ? 16 : 24)) & 0x1f);
    return 0x20 + number;
}

int demuxerStreamId(int streamId)
{
    // Only 0xc0..0xdf moves, to 0x1c0..0x1df; every other id passes through unchanged.
    return (streamId >= 0xc0 && streamId <= 0xdf) ? 0x100 + streamId : streamId;
}

std::string streamCode(int streamId)
{
    char text[16];
    // Masks the id to 16 bits and pads it to at least two hex digits, so 0x80 prints "0x80" and a
    // demuxer id 0x1c0 prints "0x1c0".
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(streamId) & 0xffff);
    return text;
}

std::string languageName(std::string_view code)
{
    if (code.size() != 2)
        return "Unknown";
    // Folds ASCII capitals so that "EN" finds "en", because the table holds lower-case codes.
    std::string lower(code);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // This is a binary search over the code-sorted table. The comparator puts an entry before the
    // sought code when the code compares greater, so the result is the first entry not below it.
    const auto found = std::lower_bound(
        std::begin(kLanguages), std::end(kLanguages), lower,
        [](const Language &l, const std::string &c) { return c.compare(l.code) > 0; });
    // lower_bound only returns the insertion point, so the code must match it exactly. For
    // example, "ez" lands on "fa" and ends as "Unknown".
    if (found != std::end(kLanguages) && lower == found->code)
        return found->name;
    return "Unknown";
}

std::string videoDescription(const VideoAttributes &video)
{
    return std::string(video.mpeg2 ? "MPEG-2 " : "MPEG-1 ") + std::to_string(video.width) + "x" +
           std::to_string(video.height) + (video.pal ? " PAL " : " NTSC ") +
           (video.wide ? "16:9" : "4:3");
}

std::string audioDescription(const AudioStream &audio)
{
    // The sample rate is divided as an integer, so 44100 Hz shows as "44kHz".
    return languageName(audio.language) + " " + formatName(audio.format) + " " +
           std::to_string(audio.channels) + "ch " + std::to_string(audio.sampleRate / 1000) +
           "kHz (" + streamCode(audio.streamId) + ")";
}

std::string subpictureDescription(const SubpictureStream &subpicture)
{
    return languageName(subpicture.language) + " (" + streamCode(subpicture.streamId) + ")";
}

std::string paletteColour(uint32_t yCrCb)
{
    // Uses studio-range BT.601: Y is offset by 16 and stretched from 219 steps to 255, and each
    // chroma value is offset by 128 and scaled from 224 steps to 255. For example, 0x00eb8080
    // gives Y 219, so luma 255 and "ffffff", while 0x00108080 gives "000000".
    const double y = ((yCrCb >> 16) & 0xff) - 16.0;
    const double cr = ((yCrCb >> 8) & 0xff) - 128.0;
    const double cb = (yCrCb & 0xff) - 128.0;
    const double luma = y * 255.0 / 219.0;
    const double scale = 255.0 / 224.0;
    const int r = clampByte(luma + 1.402 * cr * scale);
    const int g = clampByte(luma - (0.344136 * cb + 0.714136 * cr) * scale);
    const int b = clampByte(luma + 1.772 * cb * scale);
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", r, g, b);
    return text;
}

// Joins the 16 converted colours in palette order, with a comma between each pair and none in
// front of the first.
std::string paletteOption(const std::array<uint32_t, 16> &palette)
{
    std::string text;
    for (const uint32_t colour : palette) {
        if (!text.empty())
            text += ',';
        text += paletteColour(colour);
    }
    return text;
}

} // namespace dvd
