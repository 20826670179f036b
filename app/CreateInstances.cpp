/*
 * The order matters: the first widget made becomes the main window and is passed as owner to every
 * window after it.
 */
#include "app/CreateInstances.h"

#include "app/Main.h"
#include "app/TApplication.h"
#include "data/module/Zelmdata.h"
#include "windows/ARtikeldetail.h"
#include "windows/ZelmAdressen.h"
#include "windows/ZelmArtikel.h"

void CreateInstances(TApplication &application)
{
    application.CreateForm(Data);
    application.CreateForm(Fmain);
    application.CreateForm(FAdressen);
    application.CreateForm(Fartikel);
    application.CreateForm(Fartikeldetail);
}
