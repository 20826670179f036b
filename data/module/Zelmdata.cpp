/*
 * Builds the data module, with one connection, two queries on it and a data source for each, and
 * later opens it. The constructor wires the objects and installs DataModuleCreate as OnCreate;
 * connecting and reading wait until that handler runs. The two closing methods settle unfinished
 * edits in whichever data sets are open: one lets an error through, the other discards the refused
 * change.
 */
#include "data/module/Zelmdata.h"

#include "data/LookupIndex.h"
#include "data/client/ReadProgress.h"

// Neither constructor sets this, so it is null until it is assigned.
TData *Data = nullptr;

// The loaded settings are a temporary; the module keeps its own copy, which DataModuleCreate needs
// later.
TData::TData(QObject *owner) : TData(owner, ConnectionSettings::Load()) {}

TData::TData(QObject *owner, const ConnectionSettings &settings) : TDataModule(owner), settings_(settings)
{
    setObjectName(QStringLiteral("Data"));

    QRN_Reports = new TADOConnection(this);
    QRN_Reports->setObjectName(QStringLiteral("QRN_Reports"));
    QRN_Reports->SetConnectionString(settings_.ConnectionString());
    QRN_Reports->SetProvider(QStringLiteral("SQLOLEDB.1"));
    QRN_Reports->SetLoginPrompt(false);
    // Made even when a setting is missing: a data-access runtime that isn't
    // there ends the start-up here, before any window.
    QRN_Reports->SetClient(settings_.MakeClient());

    Adressen1 = new TDataSource(this);
    Adressen1->setObjectName(QStringLiteral("Adressen1"));
    Artikel1 = new TDataSource(this);
    Artikel1->setObjectName(QStringLiteral("Artikel1"));

    N_adressen = new TADOQuery(this);
    N_adressen->setObjectName(QStringLiteral("N_adressen"));
    N_adressen->SetConnection(QRN_Reports);
    N_adressen->SetSQL({QStringLiteral("select * from "), QStringLiteral("V_Alle_Kunden_Adressen_MUV"),
                        QStringLiteral("order by NA2")});

    // Sets up a field and attaches it to N_adressen last, once it has its name and size. A size of
    // 0 leaves the field's own default, as for AdrNr and LiefBed. The concrete field type is
    // returned, so the members need no cast.
    auto declare = [this](auto *field, const char *name, const char *fieldName, int size) {
        field->setObjectName(QLatin1String(name));
        field->SetFieldName(QLatin1String(fieldName));
        if (size)
            field->SetSize(size);
        field->SetDataSet(N_adressen);
        return field;
    };
    N_adressenAdrNr = declare(new TLargeintField(this), "N_adressenAdrNr", "AdrNr", 0);
    N_adressenNa2 = declare(new TWideStringField(this), "N_adressenNa2", "Na2", 150);
    N_adressenNa3 = declare(new TWideStringField(this), "N_adressenNa3", "Na3", 150);
    N_adressenStdReKz = declare(new TWideStringField(this), "N_adressenStdReKz", "StdReKz", 50);
    N_adressenLiefBed = declare(new TMemoField(this), "N_adressenLiefBed", "LiefBed", 0);
    N_adressenLandKennz = declare(new TWideStringField(this), "N_adressenLandKennz", "LandKennz", 150);
    N_adressenStr = declare(new TWideStringField(this), "N_adressenStr", "Str", 150);
    N_adressenPLZ = declare(new TWideStringField(this), "N_adressenPLZ", "PLZ", 150);
    N_adressenOrt = declare(new TWideStringField(this), "N_adressenOrt", "Ort", 150);

    N_Artikel = new TADOQuery(this);
    N_Artikel->setObjectName(QStringLiteral("N_Artikel"));
    N_Artikel->SetConnection(QRN_Reports);
    N_Artikel->SetSQL({QStringLiteral("select * from dbo.tbl_Artikel_Extrakt"), QStringLiteral("order by kubez1")});

    // The keys the two list windows search by, ordered while the user looks
    // at the freshly opened lists; the first of each pair sorts its list.
    for (const auto &[dataSet, keys] :
         {std::pair{static_cast<TDataSet *>(N_adressen), QStringList{"Na2", "AdrNr"}},
          std::pair{static_cast<TDataSet *>(N_Artikel), QStringList{"KuBez1", "ArtNr"}}}) {
        LookupIndex &index = LookupIndex::Of(*dataSet);
        // This is the column the query's own "order by" names, so a change to one needs the same
        // change to the other.
        index.SetListOrderField(keys.front());
        index.Prepare(keys);
    }

    Adressen1->SetDataSet(N_adressen);
    Artikel1->SetDataSet(N_Artikel);

    OnCreate = [this](QObject *sender) { DataModuleCreate(sender); };
}

void TData::DataModuleCreate(QObject *)
{
    // Checked before connecting, so that the user reads which setting is missing rather than a
    // driver's error.
    if (const QString missing = settings_.Missing(); !missing.isEmpty())
        throw EDatabaseError(missing);
    // The demo file has to be there before the connection is opened.
    if (settings_.demo)
        settings_.PrepareDemo();
    QRN_Reports->SetConnected(true);
    {
        // The braces end this notice before the one for the addresses begins.
        ShowReading reading(QRN_Reports->Client(), QStringLiteral("Artikel werden gelesen …"));
        N_Artikel->SetActive(true);
    }
    ShowReading reading(QRN_Reports->Client(), QStringLiteral("Adressen werden gelesen …"));
    N_adressen->SetActive(true);
}

void TData::CompletePendingChanges()
{
    // An error from N_adressen leaves the loop at once, so N_Artikel then keeps its pending
    // change.
    for (TDataSet *ds : {static_cast<TDataSet *>(N_adressen), static_cast<TDataSet *>(N_Artikel)})
        if (ds->Active())
            ds->CheckBrowseMode();
}

void TData::CompletePendingChangesUnattended()
{
    for (TDataSet *ds : {static_cast<TDataSet *>(N_adressen), static_cast<TDataSet *>(N_Artikel)}) {
        if (!ds->Active())
            continue;
        // Caught separately for each data set, so a refused address doesn't keep a pending article
        // from being completed.
        try {
            ds->CheckBrowseMode();
        } catch (const Exception &) {
            // Nobody is there to correct it; the end goes on without it.
            ds->Cancel();
        }
    }
}
