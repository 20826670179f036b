#pragma once

#include "data/TADOConnection.h"
#include "data/TADOQuery.h"
#include "data/TDataModule.h"
#include "data/TDataSource.h"
#include "data/TField.h"
#include "data/module/ConnectionSettings.h"

// The data module: the one connection, both data sets and their data sources.
class TData : public TDataModule
{
    Q_OBJECT
public:
    explicit TData(QObject *owner);
    // For tests: the settings to use instead of those of the settings file.
    TData(QObject *owner, const ConnectionSettings &settings);

    TADOConnection *QRN_Reports;
    TDataSource *Adressen1;
    TDataSource *Artikel1;
    TADOQuery *N_adressen;
    TLargeintField *N_adressenAdrNr;
    TWideStringField *N_adressenNa2;
    TWideStringField *N_adressenNa3;
    TWideStringField *N_adressenStdReKz;
    TMemoField *N_adressenLiefBed;
    TWideStringField *N_adressenLandKennz;
    TWideStringField *N_adressenStr;
    TWideStringField *N_adressenPLZ;
    TWideStringField *N_adressenOrt;
    TADOQuery *N_Artikel;

    // Connects, opens N_Artikel, then N_adressen; catches nothing.
    void DataModuleCreate(QObject *sender);

    // Before the program ends: a pending change of either data set is
    // completed (posted when a field changed, else cancelled). A refused
    // post raises its error and leaves the typed values in place.
    void CompletePendingChanges();
    // The same where nobody can answer (log-off): a refused change is given
    // up with the program's end.
    void CompletePendingChangesUnattended();

private:
    ConnectionSettings settings_;
};

extern TData *Data;
