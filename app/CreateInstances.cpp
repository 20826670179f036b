#include "CreateInstances.h"

#include "ARtikeldetail.h"
#include "Main.h"
#include "TApplication.h"
#include "ZelmAdressen.h"
#include "ZelmArtikel.h"
#include "Zelmdata.h"

void CreateInstances(TApplication &application)
{
    application.CreateForm(Data);
    application.CreateForm(Fmain);
    application.CreateForm(FAdressen);
    application.CreateForm(Fartikel);
    application.CreateForm(Fartikeldetail);
}
