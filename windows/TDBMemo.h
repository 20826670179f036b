#pragma once

#include "TFieldDataLink.h"

#include <QPlainTextEdit>

// A multi-line edit bound to one field of a data source: word wrap, returns
// start new lines, Tab moves on, no scroll bars. A long-text field shows its
// whole text; a text longer than Capacity shows
// "(Text überschreitet Memo-Kapazität)" instead and cannot be edited here.
// Otherwise it edits like TDBEdit, without selecting its text on entry.
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent);

    // Characters; beyond that a text would make the control unusably slow.
    static constexpr qsizetype Capacity = 1024 * 1024;

    TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(TDataSource *source) { link_->SetDataSource(source); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &name) { link_->SetFieldName(name); }
    TField *Field() const { return link_->Field(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void DataChange();
    void EditingChange();
    bool MayChange() const { return loaded_ && link_->CanModify(); }
    bool StartEdit() { return loaded_ && link_->Edit(); }

    TFieldDataLink *link_;
    bool focused_ = false;
    bool loaded_ = true;   // false: the text exceeds the capacity
    bool showing_ = false; // the text is being set, not typed
};
