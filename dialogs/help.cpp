/*
 * Maps a brand variant or an executable name to site addresses and the about line. Variant A gets
 * one host and one line; every other variant gets the other. The two contact functions choose the
 * page differently: one tests the name directly, the other goes by the variant, so for one name
 * they can give different pages.
 */
#include "dialogs/help.h"

QString brandSiteAddress(BrandVariant variant)
{
    return variant == BrandVariant::A ? QStringLiteral("https://www.vexmo.example")
                                      : QStringLiteral("https://www.clipforge.example");
}

QString contactPageAddress(const QString &exeName)
{
    // This test is case-sensitive: a name that holds "Vexmo" but not "vexmo" gets "/contact.php",
    // whichever host its variant selects.
    const QString page = exeName.contains(QLatin1String("vexmo"), Qt::CaseSensitive)
                             ? QStringLiteral("/Contact.html")
                             : QStringLiteral("/contact.php");
    return brandSiteAddress(brandVariantOf(exeName)) + page;
}

QString aboutContactPageAddress(const QString &exeName)
{
    const BrandVariant variant = brandVariantOf(exeName);
    // Here the page follows the variant alone, so it always matches the host that brandSiteAddress
    // returns for the same variant.
    return brandSiteAddress(variant) + (variant == BrandVariant::A
                                            ? QStringLiteral("/Contact.html")
                                            : QStringLiteral("/contact.php"));
}

QString brandAboutLine(BrandVariant variant)
{
    return variant == BrandVariant::A
               ? QStringLiteral("Vexmo Video Converter: your videos on every device.")
               : QStringLiteral("Clipforge: a video converter and DVD ripper for Linux.");
}
