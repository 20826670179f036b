#pragma once

#include "data/FieldType.h"
#include "data/TField.h"
#include "data/client/Exception.h"
#include "data/client/ResultSet.h"
#include "data/client/RowConflict.h"
#include "data/client/RowWrite.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What the data set knows of one usable column of its result.
struct TFieldDef
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;     // fixed point: all digits, and of them
    int Scale = 0;         // the decimals
    bool Hidden = false;   // a row identifier: no field is made for it
    bool ReadOnly = false; // not updatable, or auto-increment
    int Column = 0;        // index into the result's columns
};

// A query result held whole on the client side, with a state, one current
// row, typed fields and the at-first/at-last markers. The component name is
// its objectName; errors that concern it start with "<name>: ".
//
// Rows: the result's RowStore holds them; the data set's order is a vector of
// row ids (bookmarks). Positions ("index") count from 0 in that order.
//
// Notifications go out as signals (relayed by the data sources); none of
// them may throw. Controls that hold input register with their data source
// to write it into the row before a post (UpdateRecord).
class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject *owner);
    ~TDataSet() override;

    QString Name() const { return objectName(); }

    // Lifecycle.
    void Open();
    // Drops a pending change (never posts), releases the rows, unbinds the
    // declared fields and destroys the fields made at opening.
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }
    // Editing or inserting: the current row's values are the edit buffer's.
    bool IsEditing() const { return state_ == dsEdit || state_ == dsInsert; }

    // Fields, in order. Lookup is case-insensitive, the first match wins.
    // While closed: the declared fields (unbound).
    const std::vector<TField *> &Fields() const { return Active() ? fields_ : declared_; }
    const std::vector<TFieldDef> &FieldDefs() const { return fieldDefs_; }
    TField *FindField(const QString &name) const;
    TField *FieldByName(const QString &name) const; // "<name>: Feld '%s' nicht gefunden"

    // Moving. Each completes the pending change first (CheckBrowseMode) and
    // follows the marker rules: a step towards a set marker does nothing.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance); // rows actually moved, signed
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }

    int RecordCount() const;
    // Current row number from 1; -1 while inserting or when empty.
    int RecNo() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // Current row's bookmark; only meaningful when RecNo() > 0.
    TBookmark Bookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    // Completes the pending change, moves to the row (an invalid bookmark
    // raises "<name>: Datensatz nicht gefunden"), refills the row window
    // centred on it and clears both markers; BeforeScroll/AfterScroll around.
    void GotoBookmark(TBookmark bookmark);

    // Rows by position, for the grid: RowIdAt(i) for 0 <= i < RecordCount().
    TBookmark RowIdAt(int index) const;
    // All of them in that order, for a reader that passes over every row.
    const std::vector<TBookmark> &RowOrder() const { return order_; }
    // Position of the current row in what the controls show: while
    // inserting the new row's position (the rows from there on shift down
    // by one); -1 when there is no current row.
    int CurrentIndex() const;
    // Rows the controls show: RecordCount(), plus the new row while inserting.
    int DisplayCount() const { return RecordCount() + (state_ == dsInsert ? 1 : 0); }

    // The row window: as many rows as the bound control that needs most
    // (at least one), and its first display position. A move keeps the
    // current row inside with the least scroll; GotoBookmark and the search
    // refill it centred. A control asks again whenever its need changes; the
    // request goes with the control.
    void RequestWindowSize(const QObject *control, int rows);
    int WindowSize() const;
    int WindowTop() const { return windowTop_; }

    // Editing.
    // Rows may be changed: the result says its rows can be written back.
    bool CanModify() const;
    void Edit();   // on an empty data set: Insert
    void Insert(); // a new row before the current one
    void Append(); // a new row after the last
    void Post();
    void Cancel();
    void Delete();
    // While editing or inserting: controls write their input, then post when
    // a field changed, else cancel.
    void CheckBrowseMode();
    // Asks every bound control to write the input it holds into the row.
    void UpdateRecord();
    // Fields changed since the edit or insert began, in order first changed.
    const std::vector<TField *> &ChangedFields() const { return changed_; }
    bool Modified() const { return !changed_.empty(); }

    // For the row search and other callers that move the row themselves.
    void CheckActive() const; // "<name>: Operation bei geschlossener Datenmenge nicht ausführbar"
    void DoBeforeScroll() { emit BeforeScroll(this); }
    void DoAfterScroll() { emit AfterScroll(this); }
    // Moves to the row without completing anything and without the scroll
    // notifications; refills the window centred, clears both markers and
    // tells the controls the data changed. Raises "<name>: Datensatz nicht
    // gefunden" (and changes nothing) for a row the data set doesn't hold.
    void GotoRowCentred(TBookmark bookmark);

    // "<name>: <message>".
    [[noreturn]] void DatabaseError(const QString &message) const;

    // The data sources bound to this data set (TDataSource registers itself).
    const std::vector<TDataSource *> &DataSources() const { return sources_; }

    // The rows and columns as read (null while closed); for a lookup index.
    const ResultSet *Result() const { return result_.get(); }
    // The same, shared: it lives on for a reader on another thread after the
    // data set has let go of it.
    std::shared_ptr<const ResultSet> SharedResult() const { return result_; }

signals:
    void BeforeScroll(TDataSet *dataSet);
    void AfterScroll(TDataSet *dataSet);
    // Opened, closed, editing, inserting, browsing.
    void StateChanged();
    // The current row moved (the row window may have scrolled).
    void RecordMoved();
    // A field of the current row got a new value.
    void FieldChanged(TField *field);
    // The rows changed as a whole: opened, re-read after post, cancel,
    // delete or a search.
    void DataSetChanged();
    // For a lookup index over the rows: a row was stored (changed or new)
    // or removed. The bookmark of a removed row is never handed out again.
    void RowStored(TBookmark bookmark);
    void RowRemoved(TBookmark bookmark);

protected:
    // Runs the command; null when it delivers no result with rows.
    virtual std::unique_ptr<ResultSet> OpenResult() = 0;
    // Writes one row to the database at once; returns the row as the
    // database now holds it. Raises the client's error.
    virtual std::vector<Value> WriteRow(const RowWrite &write) = 0;

private:
    friend class TField;
    friend class TDataSource;
    void AddDeclaredField(TField *field);
    void RemoveField(TField *field);
    void AddDataSource(TDataSource *source);
    void RemoveDataSource(TDataSource *source);

    void MakeFieldDefs();
    void BindFields();
    void SetState(TDataSetState state);
    void KeepInWindow();
    void CentreWindow();
    void SetMarkersAfterChange();
    int IndexOf(TBookmark bookmark) const;
    void MoveTo(int index);
    void ReleaseAll();
    // A write that found its row changed or deleted by another user: the
    // row takes the values read again, which the next write is checked
    // against; a row that is gone leaves the list at the next cancel.
    [[noreturn]] void TakeConflict(const ERowConflict &conflict, const RowWrite &write);
    // "Feld „Wert“" for every field whose value differs, for a message.
    QString Differences(const std::vector<Value> &seen, const std::vector<Value> &now) const;
    bool CurrentRowGone() const;
    // Takes the current row out of the rows shown (not out of the database).
    void DropCurrentRow();
    Value CurrentValue(const TField *field) const;
    void SetCurrentValue(TField *field, const Value &value);

    TDataSetState state_ = dsInactive;
    std::shared_ptr<ResultSet> result_;
    std::vector<TBookmark> order_;
    mutable std::vector<int> positions_; // by row id; empty until needed, cleared when order_ changes
    int current_ = -1;        // index into order_; -1 when empty
    int insertAt_ = 0;        // while inserting: the new row's position
    bool bof_ = false;
    bool eof_ = false;
    int windowTop_ = 0;
    std::vector<std::pair<const QObject *, int>> windowRequests_;

    std::vector<TFieldDef> fieldDefs_;
    std::vector<TField *> declared_; // declared fields, declared order
    std::vector<TField *> fields_;   // fields while open (declared or made)
    std::vector<TDataSource *> sources_;

    // The edit buffer: the current row's values while editing or inserting.
    std::vector<Value> buffer_;
    std::vector<TField *> changed_;
    // Rows that another user deleted (or changed past finding again) while
    // this user edited them; each leaves the list when its edit is cancelled.
    std::vector<TBookmark> gone_;
};
