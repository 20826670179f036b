/*
 * Moves a data set to the first row whose key matches a value: it settles the pending change, asks
 * the data set's LookupIndex for a row, then scrolls there.
 */
#include "data/FindFirstMatch.h"

#include "data/LookupIndex.h"
#include "data/SearchCriterion.h"
#include "data/TDataSet.h"

#include <exception>

bool FindFirstMatch(TDataSet *dataSet, const QString &keyFieldName, const QString &value, bool partialKey)
{
    // These three stay outside the try, so that their errors reach the caller.
    dataSet->DoBeforeScroll();
    dataSet->CheckActive();
    dataSet->CheckBrowseMode();

    TBookmark found = 0;
    try {
        const TField *key = dataSet->FindField(keyFieldName);
        if (!key)
            return false;
        LookupIndex &cursor = LookupIndex::Of(*dataSet);
        const QString order = CriterionFieldName(key->FieldName());
        if (cursor.Sort() != order)
            cursor.SetSort(order);
        const auto row = cursor.FindFirst(BuildSearchCriterion(key->FieldName(), key->DataType(), value, partialKey));
        if (!row || !dataSet->BookmarkValid(*row))
            return false;
        found = *row;
    } catch (const std::exception &) {
        // The search found nothing it could show; the list stays as it is.
        return false;
    }
    // Outside the try as well, so a failure to show the row is raised, not returned as a miss.
    dataSet->GotoRowCentred(found);
    dataSet->DoAfterScroll();
    return true;
}
