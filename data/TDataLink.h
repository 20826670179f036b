#pragma once

#include "data/TDataSource.h"

#include <QObject>
#include <QPointer>
#include <functional>

// A control's link to a data source. While linked it passes on the source's
// notifications, so that the control connects to it once for any source;
// it lets go of the source when the link goes, and has none when the
// source goes. After SetDataSource the control shows the new source's data
// itself: the move sends no notification.
class TDataLink : public QObject
{
    Q_OBJECT
public:
    explicit TDataLink(QObject *control);
    ~TDataLink() override;

    TDataSource *DataSource() const { return source_; }
    void SetDataSource(TDataSource *source);
    // The data set while the source is enabled and the data set open, else null.
    TDataSet *DataSet() const;
    bool Active() const { return DataSet() != nullptr; }
    // Editing or inserting.
    bool Editing() const;
    // With the source's AutoEdit, a browsing data set starts editing (which
    // may raise the data set's error); true when it is editing afterwards.
    bool Edit();

    // Writes the input the control holds into the row; the data source runs
    // it before a post and lets the field's refusal through. Empty for a
    // control that holds no input.
    std::function<void()> OnUpdateData;

signals:
    void StateChanged();
    void RecordMoved();
    void FieldChanged(TField *field);
    void DataSetChanged();

private:
    QPointer<TDataSource> source_;
};
