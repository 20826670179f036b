/*
 * Encodes a row cell by cell into pending_, then copies the finished record into a block arena and
 * keeps its address in records_, whose index is the row id. A cell is a type byte followed by
 * nothing, a zigzag varint, the raw bytes of a double, or a varint length and that many bytes.
 * Records hold no column offsets, so reading a column decodes the cells before it. Blocks are
 * neither moved nor freed while the store lives, which keeps record pointers usable across later
 * appends and replacements.
 */
#include "data/client/RowStore.h"

#include <cstring>
#include <stdexcept>

namespace {

// 4 MiB; a larger record gets a block of its own size.
constexpr std::size_t BlockSize = 4u << 20;

// Seven bits a byte, lowest first, the top bit set on every byte but the last: 300 becomes 0xAC
// 0x02.
void putVarint(std::vector<char> &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char(v | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

quint64 getVarint(const char *&p)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const auto b = quint8(*p++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

// Moves the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
// become 0, 1, 2, 3. The right shift gives all ones for a negative v.
quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}
qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// Reads the cell at p and leaves p behind it.
CellView decode(const char *&p)
{
    CellView c;
    c.type = Value::Type(quint8(*p++));
    switch (c.type) {
    case Value::Type::Null: break;
    case Value::Type::Integer: c.integer = unzigzag(getVarint(p)); break;
    case Value::Type::Real:
        std::memcpy(&c.real, p, sizeof c.real);
        p += sizeof c.real;
        break;
    case Value::Type::Text:
    case Value::Type::Blob:
        c.size = qsizetype(getVarint(p));
        // Points into the record without copying; toValue makes the copy.
        c.data = p;
        p += c.size;
        break;
    }
    return c;
}

} // namespace

Value CellView::toValue() const
{
    switch (type) {
    case Value::Type::Null: return {};
    case Value::Type::Integer: return Value::integer(integer);
    case Value::Type::Real: return Value::real(real);
    case Value::Type::Text: return Value::utf8(QByteArray(data, size));
    case Value::Type::Blob: return Value::blob(QByteArray(data, size));
    }
    return {};
}

RowStore::RowStore(int columnCount) : columnCount_(columnCount) {}

void RowStore::putNull()
{
    pending_.push_back(char(Value::Type::Null));
    ++pendingCells_;
}

void RowStore::putInteger(qint64 v)
{
    pending_.push_back(char(Value::Type::Integer));
    putVarint(pending_, zigzag(v));
    ++pendingCells_;
}

void RowStore::putReal(double v)
{
    pending_.push_back(char(Value::Type::Real));
    const auto at = pending_.size();
    pending_.resize(at + sizeof v);
    std::memcpy(pending_.data() + at, &v, sizeof v);
    ++pendingCells_;
}

void RowStore::putText(const char *utf8, qsizetype size)
{
    pending_.push_back(char(Value::Type::Text));
    putVarint(pending_, quint64(size));
    pending_.insert(pending_.end(), utf8, utf8 + size);
    ++pendingCells_;
}

void RowStore::putBlob(const char *bytes, qsizetype size)
{
    pending_.push_back(char(Value::Type::Blob));
    putVarint(pending_, quint64(size));
    pending_.insert(pending_.end(), bytes, bytes + size);
    ++pendingCells_;
}

void RowStore::put(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: putNull(); break;
    case Value::Type::Integer: putInteger(v.toInteger()); break;
    case Value::Type::Real: putReal(v.toReal()); break;
    case Value::Type::Text: putText(v.bytes().constData(), v.bytes().size()); break;
    case Value::Type::Blob: putBlob(v.bytes().constData(), v.bytes().size()); break;
    }
}

RowStore::RowId RowStore::finishRow()
{
    // A record doesn't store its cell count, so a read beyond its last cell would decode bytes
    // that belong to something else.
    if (pendingCells_ != columnCount_)
        throw std::logic_error("RowStore: row has the wrong number of cells");
    records_.push_back(store(pending_.data(), pending_.size()));
    pending_.clear();
    pendingCells_ = 0;
    return RowId(records_.size() - 1);
}

RowStore::RowId RowStore::append(const std::vector<Value> &row)
{
    for (const Value &v : row)
        put(v);
    return finishRow();
}

void RowStore::replace(RowId id, const std::vector<Value> &row)
{
    for (const Value &v : row)
        put(v);
    if (pendingCells_ != columnCount_)
        throw std::logic_error("RowStore: row has the wrong number of cells");
    // Only the pointer is exchanged. The old record stays in its block, so pointers taken earlier
    // through records() go on reading the old values.
    records_.at(id) = store(pending_.data(), pending_.size());
    pending_.clear();
    pendingCells_ = 0;
}

const char *RowStore::store(const char *record, std::size_t size)
{
    // A record never spans two blocks. What is left of the old block stays unused, and bytesHeld
    // counts it from then on, because freeLeft_ now describes the new block.
    if (size > freeLeft_) {
        const std::size_t blockSize = std::max(BlockSize, size);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        blockBytes_ += blockSize;
        free_ = blocks_.back().get();
        freeLeft_ = blockSize;
    }
    char *at = free_;
    std::memcpy(at, record, size);
    free_ += size;
    freeLeft_ -= size;
    return at;
}

CellView RowStore::cell(RowId id, int column) const
{
    Q_ASSERT(column >= 0 && column < columnCount_);
    return cellOf(records_.at(id), column);
}

CellView RowStore::cellOf(const char *record, int column)
{
    const char *p = record;
    for (int i = 0; i < column; ++i)
        decode(p);
    return decode(p);
}

std::vector<Value> RowStore::row(RowId id) const
{
    std::vector<Value> out;
    out.reserve(columnCount_);
    const char *p = records_.at(id);
    for (int i = 0; i < columnCount_; ++i)
        out.push_back(decode(p).toValue());
    return out;
}

std::size_t RowStore::bytesHeld() const
{
    // The unused tail of the last block is not counted: it is not memory the
    // rows need, and the next rows fill it.
    return blockBytes_ - freeLeft_ + records_.capacity() * sizeof(const char *);
}
