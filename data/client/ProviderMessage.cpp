/*
 * Scans back from the end, so blanks and stops inside stay.
 */
#include "data/client/ProviderMessage.h"

QString providerMessage(const QString &raw)
{
    qsizetype end = raw.size();
    while (end > 0 && (raw[end - 1].unicode() <= 0x20 || raw[end - 1] == u'.'))
        --end;
    return raw.left(end);
}
