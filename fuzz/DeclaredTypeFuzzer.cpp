// Declared column types: any declaration, however long its numbers, is read
// without a fault (an overflow ends the run under the sanitizer), and the
// same declaration always reads the same. Sizes that no database allows are
// refused where the data set opens, not here.
#include "DeclaredType.h"
#include "FuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView declaration(reinterpret_cast<const char *>(data), qsizetype(size));
    require(declaredType(declaration) == declaredType(declaration), "a declaration reads the same twice",
            QString::fromUtf8(declaration));
    return 0;
}
