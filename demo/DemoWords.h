/*
 * Constant word lists and two small record types from which the demo rows are put together.
 * Random::pick chooses from most lists by a remainder of the list's length, while Articles and
 * Variants are combined by index so that each pair turns up. Both the order and the length of a
 * list therefore shape the data: adding, removing or moving an entry changes rows that are already
 * familiar. The strings are literals that live as long as the program, which lets the inserts bind
 * many of them without a copy.
 */
#pragma once

// The words the demo data is made of (UTF-8). Names sharing a beginning
// (Mü...), umlauts, ß, apostrophes and letters of Latin Extended-A are there
// on purpose: the lists and searches must cope with them.

#include <cstddef>

namespace demo {

// Used for persons, firms, owners, contacts and the supplier line of articles. The apostrophes
// need no escaping, as the values reach SQL as bound parameters.
inline constexpr const char *Surnames[] = {
    "Müller", "Müllner", "Müllerleile", "Mühlbauer", "Mühlenkamp", "Mühling", "Münch", "Münchow",
    "Münster", "Mürner", "Mücke", "Müsch", "Muller", "Mummert", "Mumm", "Murr", "Mutz", "Mayer",
    "Meier", "Meyer", "Maier", "Schmidt", "Schneider", "Fischer", "Weber", "Wagner", "Becker",
    "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder",
    "Neumann", "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt",
    "Werner", "Schmitz", "Krause", "Meißner", "Lehmann", "Schulze", "Köhler", "Herrmann", "König",
    "Walter", "Peters", "Kaiser", "Fuchs", "Weiß", "Weiss", "Groß", "Jäger", "Böhm", "Günther",
    "Lorenz", "Förster", "Strauß", "Nußbaum", "Öztürk", "Özdemir", "Yılmaz", "Ölschläger",
    "Übelacker", "Ahrens", "Ebert", "O'Neill", "O'Brien", "O'Connor", "D'Angelo", "de Vries",
    "van der Berg", "Dvořák", "Nowak", "Łukaszewski", "Šimek", "Čapek", "Kößler", "Bäumer",
    "Ćosić", "Brückner", "Dörr", "Engländer", "Hübner", "Völker",
};

// Chosen with the salutation "Frau", so a name moved between this list and MensNames would no
// longer match its form of address.
inline constexpr const char *WomensNames[] = {
    "Anna", "Birgit", "Claudia", "Elke", "Gabriele", "Heike", "Ingrid", "Karin", "Lena", "Maria",
    "Monika", "Özlem", "Petra", "Renate", "Sabine", "Ursula", "Zoë", "Siobhán", "Åsa", "Małgorzata",
};

inline constexpr const char *MensNames[] = {
    "Andreas", "Björn", "Dieter", "Ernst", "Frank", "Günter", "Hans-Jürgen", "Jörg", "Jürgen",
    "Klaus", "Lukas", "Michael", "Ralf", "Stefan", "Sören", "Thomas", "Uwe", "Wolfgang", "Seán",
    "François",
};

// Stands before a surname or a town, or between a surname and a legal form, so an entry has to
// read well in each place: "Bäckerei München" as well as a surname followed by "Bäckerei GmbH".
inline constexpr const char *Trades[] = {
    "Bäckerei", "Metzgerei", "Getränkehandel", "Elektro", "Sanitär", "Gaststätte", "Hotel",
    "Café", "Autohaus", "Blumen", "Bürobedarf", "Druckerei", "Gärtnerei", "Schreinerei",
    "Malerbetrieb", "Kfz-Werkstatt", "Apotheke", "Friseursalon", "Spedition", "Großküche",
    "Kantine", "Feinkost", "Weinhandel", "Brauerei",
};

// Added only to firms whose name contains a surname; a trade followed by a surname or a town goes
// without.
inline constexpr const char *LegalForms[] = {
    "GmbH", "KG", "GmbH & Co. KG", "e.K.", "OHG", "AG", "GbR", "e.V.",
};

// One row supplies country, postcode, town and dialling code together, so that these four agree
// within an address.
struct Town
{
    const char *country; // LandKennz
    // Text, not a number: "04109" would lose its leading zero, and "1012 AB" has letters.
    const char *postcode;
    const char *name;
    // Country and area code without the leading zero of the area code; insertAddresses appends a
    // space and a number of six or seven digits.
    const char *dialCode;
};

// Each entry is equally likely, so the share of a country follows from its number of entries: 28
// of 38 are German, about 74 percent of the addresses.
inline constexpr Town Towns[] = {
    {"D", "80331", "München", "+49 89"}, {"D", "50667", "Köln", "+49 221"},
    {"D", "20095", "Hamburg", "+49 40"}, {"D", "10115", "Berlin", "+49 30"},
    {"D", "60311", "Frankfurt am Main", "+49 69"}, {"D", "70173", "Stuttgart", "+49 711"},
    {"D", "40213", "Düsseldorf", "+49 211"}, {"D", "90402", "Nürnberg", "+49 911"},
    {"D", "04109", "Leipzig", "+49 341"}, {"D", "01067", "Dresden", "+49 351"},
    {"D", "45127", "Essen", "+49 201"}, {"D", "28195", "Bremen", "+49 421"},
    {"D", "30159", "Hannover", "+49 511"}, {"D", "48143", "Münster", "+49 251"},
    {"D", "45468", "Mülheim an der Ruhr", "+49 208"}, {"D", "79098", "Freiburg im Breisgau", "+49 761"},
    {"D", "97070", "Würzburg", "+49 931"}, {"D", "66111", "Saarbrücken", "+49 681"},
    {"D", "86150", "Augsburg", "+49 821"}, {"D", "93047", "Regensburg", "+49 941"},
    {"D", "37073", "Göttingen", "+49 551"}, {"D", "72070", "Tübingen", "+49 7071"},
    {"D", "87435", "Kempten (Allgäu)", "+49 831"}, {"D", "82467", "Garmisch-Partenkirchen", "+49 8821"},
    {"D", "99084", "Erfurt", "+49 361"}, {"D", "24103", "Kiel", "+49 431"},
    {"D", "94032", "Passau", "+49 851"}, {"D", "63739", "Aschaffenburg", "+49 6021"},
    {"A", "1010", "Wien", "+43 1"}, {"A", "5020", "Salzburg", "+43 662"},
    {"A", "6020", "Innsbruck", "+43 512"}, {"A", "8010", "Graz", "+43 316"},
    {"CH", "8001", "Zürich", "+41 44"}, {"CH", "3011", "Bern", "+41 31"},
    {"CH", "9000", "St. Gallen", "+41 71"}, {"F", "67000", "Strasbourg", "+33 3"},
    {"NL", "1012 AB", "Amsterdam", "+31 20"}, {"IRL", "D02 X285", "Dublin", "+353 1"},
};

// Only the street name; insertAddresses adds a house number from 1 to 180 and sometimes an "a", as
// in "Hauptstraße 12a".
inline constexpr const char *Streets[] = {
    "Hauptstraße", "Bahnhofstraße", "Schulstraße", "Gartenstraße", "Dorfstraße", "Bergstraße",
    "Lindenstraße", "Kirchstraße", "Schloßstraße", "Mühlenweg", "Am Mühlbach", "Industriestraße",
    "Gewerbepark Süd", "Königsallee", "Marktplatz", "Goethestraße", "Schillerstraße",
    "Friedrich-Ebert-Straße", "Ringstraße", "Wiesenweg", "Birkenallee", "Äußere Sulzbacher Straße",
    "Ölmühlweg", "Überseering", "Im Gründchen", "An der Alten Börse", "Maximilianstraße",
    "Rue de l'Église",
};

// Values for StdReKz, which stays null in about 15 percent of the addresses.
inline constexpr const char *InvoiceCodes[] = {"RE", "RE14", "RE30", "BAR", "LS", "SEPA"};

// Single lines without a line break, since insertAddresses joins up to three of them with CR LF.
// The euro sign and the dashes take several bytes each in UTF-8.
inline constexpr const char *DeliveryTerms[] = {
    "frei Haus ab 250,00 € Warenwert", "unfrei, zzgl. Fracht", "Lieferung nur Mo–Fr 7–15 Uhr",
    "Anlieferung über den Hof, Rampe 2", "Bitte vorher anrufen: Herr Kößler", "Palettentausch",
    "Selbstabholer", "Expresszuschlag 12,50 €", "Lieferschein doppelt beilegen",
    "Ware bis 30 kg an die Pforte",
};

struct Article
{
    // Also the source of the search terms, which are split at spaces and skip words that start
    // with a digit: "Sauerkraut 10-kg-Eimer" yields only SAUERKRAUT. A name needs at least one
    // word that is kept, or its terms could begin with an empty line.
    const char *name;
    // Stored as Einheit and also added, in upper case, as the last search term.
    const char *unit;
    int group;
    double purchasePrice; // EUR per unit, before the variant's factor
};

// insertArticles multiplies the length of this list by that of Variants, 40 × 30 = 1200
// combinations, which is also the default number of articles. After a change of length the two
// numbers no longer match.
inline constexpr Article Articles[] = {
    {"Mineralwasser still 12 × 0,7 l", "Kiste", 10, 3.95}, {"Apfelschorle 0,5 l", "Fl.", 10, 0.52},
    {"Weißbier Hefe 0,5 l", "Fl.", 10, 0.89}, {"Kölsch 0,33 l", "Fl.", 10, 0.61},
    {"Orangensaft 1 l", "Pack", 10, 0.98}, {"Kaffee Crema ganze Bohne 1 kg", "Pack", 10, 11.40},
    {"Espresso Italiano 500 g", "Pack", 10, 6.85}, {"Früchtetee 20 Beutel", "Pack", 10, 1.35},
    {"Äpfel Elstar Kl. I", "kg", 20, 1.49}, {"Brötchen-Backmischung 5 kg", "Sack", 20, 7.20},
    {"Weizenmehl Type 405 25 kg", "Sack", 20, 14.75}, {"Zucker 1 kg", "Pack", 20, 0.79},
    {"Sahne 30 % 1 l", "Pack", 20, 3.10}, {"Käse Gouda jung", "kg", 20, 6.45},
    {"Würstchen Wiener", "kg", 20, 7.90}, {"Sauerkraut 10-kg-Eimer", "Eimer", 20, 9.60},
    {"Spülmittel 1 l", "Fl.", 30, 1.15}, {"Öko-Allzweckreiniger 5 l", "Kan.", 30, 8.30},
    {"Müllbeutel 120 l", "Rolle", 30, 2.40}, {"Handtuchpapier Z-Falz", "Karton", 30, 19.90},
    {"Glasreiniger 750 ml", "Fl.", 30, 1.69}, {"Kugelschreiber blau", "Stk", 40, 0.21},
    {"Kopierpapier A4 80 g", "Karton", 40, 17.50}, {"Ordner 8 cm", "Stk", 40, 1.05},
    {"Haftnotizen gelb", "Pack", 40, 0.95}, {"Bürostuhl Ergo Plus", "Stk", 40, 129.00},
    {"Maßband 5 m", "Stk", 50, 3.80}, {"Schrauben M8 × 40 verzinkt", "Pack", 50, 4.25},
    {"Dübel 8 mm", "Pack", 50, 2.10}, {"Akku-Bohrschrauber 18 V", "Stk", 50, 74.00},
    {"Schraubendreher-Satz", "Satz", 50, 12.60}, {"Hammer 500 g", "Stk", 50, 8.90},
    {"Kabelbinder 200 mm", "Pack", 50, 1.85}, {"Glühlampe LED E27", "Stk", 60, 2.35},
    {"Verlängerungskabel 5 m", "Stk", 60, 6.70}, {"Steckdosenleiste 6-fach", "Stk", 60, 9.40},
    {"Batterien AA", "Pack", 60, 3.20}, {"Arbeitshandschuhe Größe 10", "Paar", 70, 2.75},
    {"Sicherheitsschuhe S3", "Paar", 70, 48.00}, {"Warnweste gelb", "Stk", 70, 1.90},
};

// Appended directly to the article name, so each entry except the empty one brings its own leading
// space. The position also sets the price factor, which repeats every nine entries: index 0 gives
// 0.8, index 4 gives 1.0 and index 8 gives 1.2, so moving an entry changes prices.
inline constexpr const char *Variants[] = {
    "", " – Großpackung", " (Aktion)", " weiß", " schwarz", " Bio", " Premium", " Sparpack",
    " 2. Wahl", " Mehrweg", " Export", " Gastro", " Vorteilspack", " grün", " „Classic“",
    " Nachfüllpack", " rot", " mit Pfand", " O'Neill-Edition", " Muster",
    " Kleinpackung", " lose", " Palette", " Sonderposten", " neu", " blau", " XL", " Mini",
    " Jubiläum", " Winter",
};

// The length is deduced from the array's type at compile time, so passing a pointer does not
// compile instead of giving a wrong number.
template <class T, std::size_t N>
constexpr std::size_t count(const T (&)[N])
{
    return N;
}

} // namespace demo
