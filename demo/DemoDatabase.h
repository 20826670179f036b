#pragma once

#include <QString>

// The demo database "QRN Reports": customer addresses behind the view
// V_Alle_Kunden_Adressen_MUV and the article table tbl_Artikel_Extrakt, with
// data that reads like a German wholesaler's. The same counts always give the
// same data.
//
// Built in a temporary file beside path and renamed into place, so that an
// interrupted build never leaves a half-made database. An existing file at
// path is replaced.
void createDemoDatabase(const QString &path, int addresses = 2500, int articles = 1200);
