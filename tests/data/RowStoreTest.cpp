/*
 * Checks that a row store gives back cells exactly as appended, that replacing a row disturbs
 * neither its id nor its neighbour, and that one very large record can live beside many small
 * ones.
 */
#include "data/client/RowStore.h"

#include <gtest/gtest.h>
#include <limits>

TEST(RowStore, KeepsEveryKindOfCellAndNullApartFromEmpty)
{
    RowStore store(6);
    // The blob needs its explicit length: its first byte is zero, and without the 3 it would be
    // taken as empty.
    const std::vector<Value> row{
        Value(), Value::text(QString()), Value::integer(std::numeric_limits<qint64>::min()),
        Value::real(-0.125), Value::text(QStringLiteral("Müller ß 😀")), Value::blob(QByteArray("\0\1\2", 3)),
    };
    const auto id = store.append(row);
    EXPECT_EQ(store.row(id), row);
    EXPECT_TRUE(store.cell(id, 0).isNull());
    EXPECT_FALSE(store.cell(id, 1).isNull());
    EXPECT_EQ(store.cell(id, 4).text(), QStringLiteral("Müller ß 😀"));
}

TEST(RowStore, ReplaceKeepsTheIdAndOtherRows)
{
    RowStore store(2);
    const auto a = store.append({Value::integer(1), Value::text(QStringLiteral("a"))});
    const auto b = store.append({Value::integer(2), Value::text(QStringLiteral("b"))});
    store.replace(a, {Value::integer(1), Value::text(QString(10000, u'x'))});
    EXPECT_EQ(store.value(a, 1).toText().size(), 10000);
    EXPECT_EQ(store.value(b, 1).toText(), QStringLiteral("b"));
    EXPECT_EQ(store.idCount(), 2u);
}

TEST(RowStore, RecordsLargerThanABlockAndManyRows)
{
    RowStore store(1);
    const QByteArray big(9 << 20, 'z');
    const auto id = store.append({Value::blob(big)});
    for (int i = 0; i < 100000; ++i)
        store.append({Value::integer(i)});
    EXPECT_EQ(store.value(id, 0).bytes(), big);
    // Ids count up from 0 in order of appending. The blob took 0, so integer i has id i + 1.
    EXPECT_EQ(store.value(100000, 0).toInteger(), 99999);
}
