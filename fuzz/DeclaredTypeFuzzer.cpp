// Declared column types: any declaration, however long its numbers, is read
// or refused without a fault (an overflow ends the run under the sanitizer),
// the same declaration always the same way, and a decimal that is read has
// a precision of 1 to 38 and a scale of 0 to its precision.
#include "data/client/DeclaredType.h"
#include "data/client/Exception.h"
#include "fuzz/FuzzCheck.h"

#include <cstdint>
#include <optional>

namespace {

std::optional<DeclaredType> Read(QByteArrayView declaration)
{
    try {
        return declaredType(declaration, QStringLiteral("Spalte"));
    } catch (const EDatabaseError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView declaration(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto read = Read(declaration);
    require(read == Read(declaration), "a declaration reads the same twice", QString::fromUtf8(declaration));
    if (read && read->kind == ColumnKind::Numeric)
        require(read->precision >= 1 && read->precision <= 38 && read->scale >= 0 && read->scale <= read->precision,
                "a decimal read has a precision and scale a database allows", QString::fromUtf8(declaration));
    return 0;
}
