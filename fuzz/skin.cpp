// The skin file "skn.skn": the parser, then what the window asks of a parsed
// skin (the objects and colours of every edition). Input: the file's bytes.
//
// Properties: a failed parse names a line and leaves no skin; a valid skin's
// objects of one edition have distinct names and sensible places.
#include "app/skinfile.h"
#include "fuzz_support.h"

#include <QSet>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SkinParseResult result =
        parseSkin(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!result.ok()) {
        FUZZ_CHECK(result.errorLine >= 0);
        FUZZ_CHECK(result.skin.windows.isEmpty());
        return 0;
    }
    for (const SkinWindowDef &window : result.skin.windows) {
        FUZZ_CHECK(result.skin.window(window.name) == &window);
        for (const RunMode mode : {RunMode::File, RunMode::Dvd}) {
            for (const BrandVariant variant : {BrandVariant::A, BrandVariant::B}) {
                QSet<QString> names;
                for (const SkinObjectDef *object : skinObjectsFor(window, mode, variant)) {
                    FUZZ_CHECK(object->edition.matches(mode, variant));
                    if (!object->name.isEmpty()) {
                        FUZZ_CHECK(!names.contains(object->name));
                        names.insert(object->name);
                    }
                    skinColour(window, object->color, mode, variant);
                    skinColour(window, object->fill, mode, variant, Qt::white);
                }
                skinColour(window, QStringLiteral("background"), mode, variant);
            }
        }
    }
    return 0;
}
