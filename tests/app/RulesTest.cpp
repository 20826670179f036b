/*
 * Checks three text rules of TApplication, the title, the error box and the last-chance message,
 * by calling its static functions with tables of inputs and expected results.
 */
#include "app/TApplication.h"

#include <gtest/gtest.h>

namespace {
struct Case
{
    const char16_t *input;
    const char16_t *expected;
};
QString q(const char16_t *s) { return QString::fromUtf16(s); }
} // namespace

TEST(Rules, ApplicationTitleFromTheProgramFile)
{
    // The folder is dropped, then everything from the first full stop of the file name on, and all
    // but the first character becomes lower case. ZELM.DATEN.EXE thus gives ZELM and then Zelm,
    // while the full stop in the folder zelm.v2 plays no part.
    const Case cases[] = {
        {u"/usr/local/bin/ZelmDaten", u"Zelmdaten"},
        {u"ZelmDaten.exe", u"Zelmdaten"},
        {u"/opt/zelm.v2/ZELM.DATEN.EXE", u"Zelm"}, // cut at the first full stop of the file name
        {u"zelmDaten", u"zelmdaten"},             // the first character stays as it is
        {u"ÄRGERLICH.exe", u"Ärgerlich"},
        {u"Zelm-Daten_2", u"Zelm-daten_2"},
        {u"Z", u"Z"},
        {u".ZelmDaten", u""},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TApplication::TitleFor(q(c.input)), q(c.expected)) << q(c.input).toStdString();
}

TEST(Rules, ErrorBoxAddsAFullStopAfterCharactersAboveIt)
{
    // What counts is the code of the last character: above 0x2E a full stop is added, otherwise
    // the text stays as it is, and so does an empty one.
    const Case cases[] = {
        {u"Feld nicht gefunden", u"Feld nicht gefunden."}, // letter
        {u"Fehler 42", u"Fehler 42."},                     // digit
        {u"Wirklich?", u"Wirklich?."},                     // 0x3F
        {u"Feld:", u"Feld:."},                             // 0x3A
        {u"a/", u"a/."},                                   // 0x2F, the first above the full stop
        {u"Maß", u"Maß."},
        {u"Fertig.", u"Fertig."},
        {u"Achtung!", u"Achtung!"},
        {u"(Text)", u"(Text)"},
        {u"\"zitiert\"", u"\"zitiert\""},
        {u"Wert -", u"Wert -"}, // 0x2D
        {u"Liste,", u"Liste,"}, // 0x2C
        {u"Leer ", u"Leer "},
        {u"Zeile\n", u"Zeile\n"},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TApplication::ErrorBoxText(q(c.input)), q(c.expected)) << q(c.input).toStdString();
}

TEST(Rules, LastChanceText)
{
    const Case cases[] = {
        {u"Der ODBC-Treibermanager fehlt", u"Der ODBC-Treibermanager fehlt."},
        {u"Schon zu Ende.", u"Schon zu Ende."},
        {u"Achtung!", u"Achtung!."}, // only a full stop counts here
        {u"", u""},
    };
    // The address is padded to two hex digits for each byte of a pointer. 1A2B fills four of them,
    // so with 8-byte pointers 16 - 4 = 12 zeros go in front.
    const QString zeros(2 * sizeof(void *) - 4, u'0');
    for (const Case &c : cases)
        EXPECT_EQ(TApplication::LastChanceText(QStringLiteral("EDatabaseError"), QStringLiteral("ZelmDaten"), 0x1a2b,
                                               q(c.input)),
                  QStringLiteral("Exception EDatabaseError in Modul ZelmDaten bei %1.\n%2\n")
                      .arg(zeros + QStringLiteral("1A2B"), q(c.expected)));
}
