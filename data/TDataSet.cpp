/*
 * Keeps a query result in memory as rows addressed by lasting ids, and shows them through order_,
 * a list of those ids in which current_ is a position. Opening reads the result, derives field
 * definitions from its columns and binds the fields to them. Edit or Insert fills buffer_, fields
 * write into it, and Post turns it into one database write whose returned row is then stored.
 * First, Last, MoveBy and GotoBookmark settle a pending change beforehand, so a failed post stops
 * the move. State, order and window are updated before the change signals go out, so that
 * listeners read consistent values.
 */
#include "data/TDataSet.h"

#include "data/TDataSource.h"
#include "data/client/Messages.h"

#include <QStringList>
#include <algorithm>
#include <numeric>

namespace {

// Chooses the wording by whether the row could be searched for. Without a key, a changed row can't
// be told from a deleted one, so the text has to name both.
QString GoneHow(bool searched)
{
    return searched ? QStringLiteral("gelöscht")
                    : QStringLiteral("geändert oder gelöscht; ohne Schlüssel lässt er sich nicht wieder finden");
}

QString GoneWhileEditing(bool searched)
{
    return QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer %1. Ihre Änderung wurde nicht "
                          "gespeichert. Brechen Sie mit Esc in der Liste ab, um Ihre Eingaben zu verwerfen; der "
                          "Datensatz verschwindet dann aus der Liste")
        .arg(GoneHow(searched));
}

} // namespace

TDataSet::TDataSet(QObject *owner) : QObject(owner) {}

TDataSet::~TDataSet()
{
    // Frees the fields made at opening while this object is still whole. Declared fields and data
    // sources may live longer, so their pointers back are cleared below.
    ReleaseAll();
    for (TField *f : declared_)
        f->dataSet_ = nullptr;
    for (TDataSource *s : sources_)
        s->dataSet_ = nullptr;
}

void TDataSet::DatabaseError(const QString &message) const
{
    throw EDatabaseError(QStringLiteral("%1: %2").arg(Name(), message));
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Operation bei geschlossener Datenmenge nicht ausführbar"));
}

// ---------------------------------------------------------------- lifecycle

void TDataSet::Open()
{
    if (Active())
        return;
    try {
        result_ = OpenResult();
        if (!result_)
            DatabaseError(QStringLiteral("CommandText gibt keine Ergebnismenge zurück"));
        MakeFieldDefs();
        BindFields();
    } catch (...) {
        // Binding can fail halfway, with some declared fields already bound or some fields already
        // made. Releasing everything leaves the data set closed, as it was before the call.
        ReleaseAll();
        throw;
    }
    // In a fresh result the ids run from 0 without gaps, so the first order is 0, 1, 2 and so on.
    // IndexOf relies on this for its quick path.
    order_.resize(result_->rows.idCount());
    std::iota(order_.begin(), order_.end(), TBookmark(0));
    current_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = false;
    windowTop_ = 0;
    state_ = dsBrowse;
    emit StateChanged();
    emit DataSetChanged();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    ReleaseAll();
    emit StateChanged();
    emit DataSetChanged();
}

// Drops everything opening made: fields made from columns, the binding of
// the declared ones, the rows. A pending change goes with them unwritten.
void TDataSet::ReleaseAll()
{
    state_ = dsInactive;
    buffer_.clear();
    changed_.clear();
    gone_.clear();
    // Only fields made from columns are deleted; the declared ones are merely unbound further
    // down.
    for (TField *f : fields_) {
        if (std::find(declared_.begin(), declared_.end(), f) == declared_.end()) {
            // Detached before the delete, since a RemoveField call from the dying field would
            // erase from fields_ while this loop walks it.
            f->dataSet_ = nullptr;
            delete f;
        }
    }
    fields_.clear();
    for (TField *f : declared_)
        f->column_ = -1;
    fieldDefs_.clear();
    order_.clear();
    order_.shrink_to_fit();
    positions_.clear();
    positions_.shrink_to_fit();
    // Gives up this object's share only; a holder of SharedResult() keeps the rows alive.
    result_.reset();
    current_ = -1;
    bof_ = eof_ = false;
    windowTop_ = 0;
}

void TDataSet::MakeFieldDefs()
{
    const auto &columns = result_->columns;
    // Compares without regard to case, as FindField does, so that no two definitions answer to the
    // same name.
    auto taken = [this](const QString &name) {
        return std::any_of(fieldDefs_.begin(), fieldDefs_.end(), [&](const TFieldDef &d) {
            return d.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    for (int i = 0; i < int(columns.size()); ++i) {
        const ColumnDescription &c = columns[i];
        const auto type = FieldTypeForColumn(c);
        // A column without a matching field type gets no definition. Column therefore keeps the
        // index in the result, which can differ from the position in fieldDefs_.
        if (!type)
            continue;
        TFieldDef def;
        def.Column = i;
        def.DataType = *type;
        // A GUID is edited as its braced text, not as its 16 bytes.
        def.Size = *type == ftGuid ? 38 : c.size;
        def.Precision = c.precision;
        def.Scale = c.scale;
        def.Hidden = c.rowIdentifier;
        // Unknown updatability counts as writable here, leaving the decision to the database.
        def.ReadOnly = (!c.updatable && !c.updatabilityUnknown) || c.autoIncrement;
        def.Name = c.name;
        if (def.Name.isEmpty() || taken(def.Name)) {
            const QString stem = def.Name.isEmpty() ? QStringLiteral("COLUMN") : c.name + u'_';
            // Counts up until the name is free among the definitions made so far. Columns "A",
            // "A", "A_1" and an unnamed one become "A", "A_1", "A_1_1" and "COLUMN1".
            for (int n = 1;; ++n) {
                def.Name = stem + QString::number(n);
                if (!taken(def.Name))
                    break;
            }
        }
        fieldDefs_.push_back(def);
    }
}

namespace {

// The rule is one-sided for strings: a declared wide string field accepts a plain string column,
// but not the other way round. Long data types are interchangeable among themselves.
bool TypesAgree(TFieldType field, TFieldType column)
{
    if (field == column)
        return true;
    if (field == ftWideString)
        return column == ftString;
    if (IsLongDataType(field))
        return IsLongDataType(column);
    return false;
}

} // namespace

void TDataSet::BindFields()
{
    // Without declared fields, one is made for each visible column. With declared fields, those
    // alone are used, and each must find a column of its name and of an agreeing type.
    if (declared_.empty()) {
        for (const TFieldDef &def : fieldDefs_) {
            if (def.Hidden)
                continue;
            auto *f = new TField(def.DataType, this);
            f->SetFieldName(def.Name);
            f->SetSize(def.Size);
            f->SetPrecision(def.Precision);
            f->SetScale(def.Scale);
            f->SetReadOnly(def.ReadOnly);
            f->dataSet_ = this;
            f->column_ = def.Column;
            fields_.push_back(f);
        }
        return;
    }
    for (TField *f : declared_) {
        auto def = std::find_if(fieldDefs_.begin(), fieldDefs_.end(), [f](const TFieldDef &d) {
            return d.Name.compare(f->FieldName(), Qt::CaseInsensitive) == 0;
        });
        if (def == fieldDefs_.end())
            DatabaseError(QStringLiteral("Das Feld '%1' wurde nicht gefunden").arg(f->FieldName()));
        if (!TypesAgree(f->DataType(), def->DataType))
            DatabaseError(QStringLiteral("Unterschiedliche Typen für Feld '%1'; erwartet: %2, gefunden: %3")
                              .arg(f->FieldName(), FieldTypeName(f->DataType()), FieldTypeName(def->DataType)));
        if (IsLongDataType(f->DataType()))
            f->SetSize(def->Size);
        f->column_ = def->Column;
    }
    fields_ = declared_;
}

void TDataSet::AddDeclaredField(TField *field)
{
    declared_.push_back(field);
}

// Takes the field out of changed_ as well, because Post follows those pointers to find the
// columns.
void TDataSet::RemoveField(TField *field)
{
    std::erase(declared_, field);
    std::erase(fields_, field);
    std::erase(changed_, field);
}

void TDataSet::AddDataSource(TDataSource *source)
{
    sources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource *source)
{
    std::erase(sources_, source);
}

void TDataSet::SetState(TDataSetState state)
{
    if (state == state_)
        return;
    state_ = state;
    emit StateChanged();
}

// ---------------------------------------------------------------- fields

TField *TDataSet::FindField(const QString &name) const
{
    for (TField *f : Fields())
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        DatabaseError(messages::FieldNotFound.arg(name));
    return f;
}

Value TDataSet::CurrentValue(const TField *field) const
{
    // A closed data set, an unbound field and the lack of a current row all yield an empty value
    // instead of an error.
    if (!Active() || field->column_ < 0)
        return {};
    if (IsEditing())
        return buffer_[field->column_];
    if (current_ < 0)
        return {};
    return result_->rows.value(order_[current_], field->column_);
}

void TDataSet::SetCurrentValue(TField *field, const Value &value)
{
    Q_ASSERT(field->dataSet_ == this && field->column_ >= 0); // a field of the open data set
    CheckActive();
    if (!IsEditing())
        DatabaseError(QStringLiteral("Datenmenge nicht im Bearbeitungs- oder Einfügemodus"));
    buffer_[field->column_] = value;
    // Each field is entered once, at its first change. The new value isn't compared with the old
    // one, so setting an equal value also makes the row count as modified.
    if (std::find(changed_.begin(), changed_.end(), field) == changed_.end())
        changed_.push_back(field);
    emit FieldChanged(field);
}

// ---------------------------------------------------------------- moving

int TDataSet::RecordCount() const
{
    return int(order_.size());
}

int TDataSet::RecNo() const
{
    if (!Active() || state_ == dsInsert || current_ < 0)
        return -1;
    return current_ + 1;
}

TBookmark TDataSet::Bookmark() const
{
    // 0 is also the id of the first row read, so the result alone can't tell whether there is a
    // current row.
    return current_ >= 0 ? order_[current_] : TBookmark(0);
}

TBookmark TDataSet::RowIdAt(int index) const
{
    return order_.at(index);
}

int TDataSet::CurrentIndex() const
{
    if (state_ == dsInsert)
        return insertAt_;
    return current_;
}

int TDataSet::IndexOf(TBookmark bookmark) const
{
    // Until rows are inserted or deleted, a row's id is its position.
    if (bookmark < order_.size() && order_[bookmark] == bookmark)
        return int(bookmark);
    // After that, a map from id to position, made once per change of the
    // rows rather than a scan per lookup (the search looks up on every key).
    if (positions_.empty()) {
        // Sized by ids and not by rows shown, so a removed row's id has an entry too and keeps -1.
        positions_.assign(result_ ? result_->rows.idCount() : 0, -1);
        for (std::size_t i = 0; i < order_.size(); ++i)
            positions_[order_[i]] = int(i);
    }
    return bookmark < positions_.size() ? positions_[bookmark] : -1;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    return IndexOf(bookmark) >= 0;
}

void TDataSet::MoveTo(int index)
{
    current_ = index;
    KeepInWindow();
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    // MoveTo leaves the markers alone, so they are set after it. On an empty data set both end up
    // set.
    MoveTo(order_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = order_.empty();
    emit RecordMoved();
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    MoveTo(int(order_.size()) - 1);
    eof_ = true;
    bof_ = order_.empty();
    emit RecordMoved();
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    // Tested only after CheckBrowseMode, because a post or cancel resets the markers.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    DoBeforeScroll();
    bof_ = eof_ = false;
    const int from = current_;
    // Computed in 64 bits so that a very large distance can't overflow. With ten rows and current_
    // at 7, a distance of 5 gives 12, stops at 9, sets eof_ and returns 2. Landing exactly on 9
    // leaves eof_ clear.
    const qint64 target = qint64(current_) + distance;
    if (target >= qint64(order_.size())) {
        MoveTo(int(order_.size()) - 1);
        eof_ = true;
    } else if (target < 0) {
        MoveTo(order_.empty() ? -1 : 0);
        bof_ = true;
    } else {
        MoveTo(int(target));
    }
    emit RecordMoved();
    DoAfterScroll();
    return current_ - from;
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckActive();
    // Has to come before the lookup, since a post may insert a row and shift positions.
    CheckBrowseMode();
    DoBeforeScroll();
    GotoRowCentred(bookmark);
    DoAfterScroll();
}

void TDataSet::GotoRowCentred(TBookmark bookmark)
{
    CheckActive();
    const int index = IndexOf(bookmark);
    if (index < 0)
        DatabaseError(QStringLiteral("Datensatz nicht gefunden"));
    // Reached only once the row is known to exist, so a failed call leaves position and window as
    // they were.
    current_ = index;
    CentreWindow();
    bof_ = eof_ = false;
    emit DataSetChanged();
}

// ---------------------------------------------------------------- row window

void TDataSet::RequestWindowSize(const QObject *control, int rows)
{
    auto it = std::find_if(windowRequests_.begin(), windowRequests_.end(),
                           [control](const auto &r) { return r.first == control; });
    if (it == windowRequests_.end()) {
        windowRequests_.emplace_back(control, rows);
        // Connected once per control, at its first request. The handler only compares the address
        // and doesn't use the dying control.
        connect(control, &QObject::destroyed, this, [this, control] {
            std::erase_if(windowRequests_, [control](const auto &r) { return r.first == control; });
            KeepInWindow();
        });
    } else {
        it->second = rows;
    }
    KeepInWindow();
}

int TDataSet::WindowSize() const
{
    int size = 1;
    for (const auto &r : windowRequests_)
        size = std::max(size, r.second);
    return size;
}

// The least scroll that shows the current row; the window never extends
// past the last row while rows before it could fill it.
void TDataSet::KeepInWindow()
{
    const int size = WindowSize();
    const int index = CurrentIndex();
    // With a window of 5 at top 0, moving to index 7 sets the top to 3, so rows 3 to 7 show and
    // the current one is last.
    if (index >= 0) {
        if (index < windowTop_)
            windowTop_ = index;
        else if (index >= windowTop_ + size)
            windowTop_ = index - size + 1;
    }
    // Also needed when rows have gone or the window has grown: with 10 rows and a size of 5 the
    // top is at most 5, and with fewer rows than the size it is 0.
    windowTop_ = std::clamp(windowTop_, 0, std::max(0, DisplayCount() - size));
}

void TDataSet::CentreWindow()
{
    const int size = WindowSize();
    // With a size of 5 and index 7 the top becomes 5, two rows above and two below. An even size
    // puts the extra row below.
    windowTop_ = std::clamp(CurrentIndex() - (size - 1) / 2, 0, std::max(0, DisplayCount() - size));
}

// ---------------------------------------------------------------- editing

bool TDataSet::CanModify() const
{
    return Active() && result_->rowsMayChange;
}

void TDataSet::UpdateRecord()
{
    CheckActive();
    // Walks a copy, as a source may register or leave while inputs are being written.
    const auto sources = sources_;
    for (TDataSource *s : sources)
        s->WriteInputs();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (!IsEditing())
        return;
    // Input still held by a control counts as a change only once it is written, so this must
    // precede the test of Modified().
    UpdateRecord();
    if (Modified())
        Post();
    else
        Cancel();
}

void TDataSet::Edit()
{
    CheckActive();
    if (IsEditing())
        return;
    if (!CanModify())
        DatabaseError(messages::DataSetReadOnly);
    if (order_.empty()) {
        Insert();
        return;
    }
    // A full copy of the row, indexed by result column like the stored one, so the stored values
    // stay available as the original for Post.
    buffer_ = result_->rows.row(order_[current_]);
    changed_.clear();
    SetState(dsEdit);
}

void TDataSet::Insert()
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(messages::DataSetReadOnly);
    DoBeforeScroll();
    // On an empty data set current_ is -1 and the new row takes position 0.
    insertAt_ = std::max(current_, 0);
    buffer_.assign(result_->columns.size(), Value());
    changed_.clear();
    // Set directly and not through SetState, because the window must be fitted before the signal,
    // and KeepInWindow counts the new row only in this state.
    state_ = dsInsert;
    KeepInWindow();
    emit StateChanged();
    emit DataSetChanged();
    DoAfterScroll();
}

void TDataSet::Append()
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(messages::DataSetReadOnly);
    DoBeforeScroll();
    // The new row follows the last one, which is current behind it.
    current_ = int(order_.size()) - 1;
    insertAt_ = RecordCount();
    buffer_.assign(result_->columns.size(), Value());
    changed_.clear();
    state_ = dsInsert;
    eof_ = true;
    bof_ = false;
    KeepInWindow();
    emit StateChanged();
    emit DataSetChanged();
    DoAfterScroll();
}

// After a post, cancel or delete: both clear, both set when no row is left.
void TDataSet::SetMarkersAfterChange()
{
    bof_ = eof_ = order_.empty();
}

void TDataSet::Post()
{
    CheckActive();
    if (!IsEditing())
        return;
    UpdateRecord();

    const bool inserting = state_ == dsInsert;
    // A row already found missing is refused without another write. The edit stays open until it
    // is cancelled.
    if (!inserting && CurrentRowGone())
        throw EDatabaseError(GoneWhileEditing(true));
    RowWrite write;
    write.kind = inserting ? RowWrite::Kind::Insert : RowWrite::Kind::Update;
    // The values last read from the database, against which the write can detect another user's
    // change.
    if (!inserting)
        write.original = result_->rows.row(order_[current_]);
    write.values = buffer_;
    for (TField *f : changed_) {
        const ColumnDescription &c = result_->columns[f->column_];
        // A column the database can't write (a computed view column) keeps
        // its value, without a word.
        if (!c.updatable && !c.updatabilityUnknown) {
            if (!inserting)
                write.values[f->column_] = write.original[f->column_];
            else
                write.values[f->column_] = Value();
            continue;
        }
        write.changed.push_back(f->column_);
    }

    TBookmark id = 0;
    // An insert is written even with no field set; an update whose changes were all dropped above
    // is not.
    if (inserting || !write.changed.empty()) {
        std::vector<Value> stored;
        try {
            // If this throws, buffer_, changed_ and state_ are untouched, so the user's input
            // survives for another attempt.
            stored = WriteRow(write);
        } catch (const ERowConflict &conflict) {
            TakeConflict(conflict, write);
        }
        if (inserting) {
            id = result_->rows.append(stored);
            // With ids 0, 1, 2 and position 1, the new id 3 gives the order 0, 3, 1, 2. Later rows
            // shift, hence the cleared map; a replaced row keeps its id and position.
            order_.insert(order_.begin() + insertAt_, id);
            positions_.clear();
            current_ = insertAt_;
        } else {
            id = order_[current_];
            result_->rows.replace(id, stored);
        }
    }
    const bool written = inserting || !write.changed.empty();
    buffer_.clear();
    changed_.clear();
    state_ = dsBrowse;
    SetMarkersAfterChange();
    KeepInWindow();
    // Sent before the general signals, so that a lookup index has the new row when controls react.
    if (written)
        emit RowStored(id);
    emit StateChanged();
    emit DataSetChanged();
}

void TDataSet::Cancel()
{
    CheckActive();
    if (!IsEditing())
        return;
    // Must be read before state_ is reset. A row gone from the database is then dropped from the
    // list, since there is nothing left to return to.
    const bool gone = state_ == dsEdit && CurrentRowGone();
    buffer_.clear();
    changed_.clear();
    state_ = dsBrowse;
    if (gone) {
        DoBeforeScroll();
        DropCurrentRow();
        emit StateChanged();
        DoAfterScroll();
        return;
    }
    SetMarkersAfterChange();
    KeepInWindow();
    emit StateChanged();
    emit DataSetChanged();
}

void TDataSet::Delete()
{
    CheckActive();
    // During an edit or insert this only abandons the pending change; no row is deleted.
    if (IsEditing()) {
        Cancel();
        return;
    }
    if (order_.empty())
        DatabaseError(QStringLiteral("Operation bei leerer Datenmenge nicht ausführbar"));
    if (!CanModify())
        DatabaseError(messages::DataSetReadOnly);
    DoBeforeScroll();
    RowWrite write;
    write.kind = RowWrite::Kind::Delete;
    const TBookmark id = order_[current_];
    write.original = result_->rows.row(id);
    try {
        WriteRow(write);
    } catch (const ERowConflict &conflict) {
        TakeConflict(conflict, write);
    }
    DropCurrentRow();
    DoAfterScroll();
}

void TDataSet::DropCurrentRow()
{
    Q_ASSERT(current_ >= 0 && current_ < int(order_.size()));
    const TBookmark id = order_[current_];
    std::erase(gone_, id);
    order_.erase(order_.begin() + current_);
    positions_.clear();
    // The following row moves into the gap; after removing the last row the one before becomes
    // current, and after the only one current_ is -1. Stored rows aren't touched, so other ids
    // stay valid.
    if (current_ >= int(order_.size()))
        current_ = int(order_.size()) - 1;
    SetMarkersAfterChange();
    KeepInWindow();
    emit RowRemoved(id);
    emit DataSetChanged();
}

bool TDataSet::CurrentRowGone() const
{
    return current_ >= 0 && std::find(gone_.begin(), gone_.end(), order_[current_]) != gone_.end();
}

QString TDataSet::Differences(const std::vector<Value> &seen, const std::vector<Value> &now) const
{
    QStringList parts;
    for (const TField *f : fields_) {
        const int column = f->column_;
        // Both vectors are indexed by result column. Only columns with a field can be named, so a
        // change in a hidden one goes unmentioned.
        if (column < 0 || seen[column] == now[column])
            continue;
        QString text = now[column].isNull() ? QStringLiteral("(leer)") : f->FormatValue(now[column], false);
        // A longer text is cut to 59 characters plus the ellipsis, 60 in all.
        if (text.size() > 60)
            text = text.left(59) + u'…';
        parts << QStringLiteral("%1 „%2“").arg(f->FieldName(), text);
    }
    return parts.join(QStringLiteral(", "));
}

void TDataSet::TakeConflict(const ERowConflict &conflict, const RowWrite &write)
{
    Q_ASSERT(current_ >= 0 && current_ < int(order_.size())); // the row that was written
    const bool deleting = write.kind == RowWrite::Kind::Delete;
    const TBookmark id = order_[current_];
    if (!conflict.current) {
        if (!deleting) {
            // Noted once, even if several posts fail. Post then refuses at once, and Cancel takes
            // the row out.
            if (!CurrentRowGone())
                gone_.push_back(id);
            throw EDatabaseError(GoneWhileEditing(conflict.searched));
        }
        DropCurrentRow();
        // Delete has already sent BeforeScroll, and the throw below skips its own AfterScroll.
        DoAfterScroll();
        throw EDatabaseError(QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer %1. "
                                            "Er wurde aus der Liste entfernt")
                                 .arg(GoneHow(conflict.searched)));
    }

    // The row as it is now, which the next write is checked against; what
    // the user typed stays.
    const std::vector<Value> &now = *conflict.current;
    const QString differences = Differences(write.original, now);
    // Post and Delete take their original from the stored row, so repeating the action is checked
    // against these values and can succeed.
    result_->rows.replace(id, now);
    // Only columns the user hasn't changed take the new values. If the user typed in column 2 and
    // the other user changed 2 and 5, column 2 keeps the input and 5 is refreshed.
    if (!deleting)
        for (std::size_t column = 0; column < buffer_.size(); ++column)
            if (std::none_of(changed_.begin(), changed_.end(), [&](const TField *f) { return f->column_ == int(column); }))
                buffer_[column] = now[column];
    emit RowStored(id);
    emit DataSetChanged();
    if (deleting)
        DoAfterScroll();
    QString message = QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert.");
    if (!differences.isEmpty())
        message += QStringLiteral(" Jetzt in der Datenbank: %1.").arg(differences);
    message += deleting ? QStringLiteral(" Er wurde nicht gelöscht; die Liste zeigt ihn jetzt so, wie er gespeichert "
                                         "ist. Löschen Sie erneut, um ihn trotzdem zu löschen")
                        : QStringLiteral(" Ihre Änderung wurde nicht gespeichert. Speichern Sie erneut, um Ihre "
                                         "Eingaben über die andere Änderung zu schreiben, oder brechen Sie mit Esc in "
                                         "der Liste ab, um sie zu verwerfen und den Datensatz so zu sehen, wie er "
                                         "jetzt gespeichert ist");
    throw EDatabaseError(message);
}
