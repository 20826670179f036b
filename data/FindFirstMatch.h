#pragma once

#include <QString>

class TDataSet;

// The row search behind the search boxes: moves the data set's current row
// to the first row whose key field matches the value, and says whether it
// did. The key field is found by name without regard to case. A text field
// matches when its text begins with the value (partialKey, value not empty)
// or equals it, without regard to letter case (ß as ss, an umlaut not as its
// base letter); a number field when its number equals the one the value
// writes. "First" is first in ascending order of the key, as the lists'
// collation sorts texts, equal keys in the list's order; for the field that
// sorts the list (LookupIndex::SetListOrderField) first in the list itself.
// The value is used as typed: nothing is trimmed or escaped.
//
// Before it searches it completes the pending change (posting a changed row);
// a closed data set and a failure there raise their error. Every later
// failure gives false and changes nothing, a miss included: no signal but
// BeforeScroll. A hit centres the row window on the found row, clears both
// markers, tells the controls and raises AfterScroll; a found row that the
// data set cannot show again raises "<name>: Datensatz nicht gefunden".
bool FindFirstMatch(TDataSet *dataSet, const QString &keyFieldName, const QString &value, bool partialKey);
