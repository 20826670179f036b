#pragma once

#include "data/TDataSet.h"

#include <QObject>
#include <functional>
#include <vector>

// The link between one data set and the controls bound to it. It relays the
// data set's notifications while enabled, and collects the controls' input
// before a post.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner);
    ~TDataSource() override;

    TDataSet *DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet *dataSet);
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TDataSetState State() const;

    // A control that begins to change a field: with AutoEdit, a browsing
    // data set starts editing (which may raise the data set's error).
    void Edit();

    // A control that holds input registers how to write it into the row;
    // UpdateRecord runs it (it may raise the field's refusal). The
    // registration goes with the control.
    void RegisterEditor(QObject *control, std::function<void()> writeInput);

signals:
    void StateChanged();
    void RecordMoved();
    void FieldChanged(TField *field);
    void DataSetChanged();

private:
    friend class TDataSet;
    void WriteInputs();

    TDataSet *dataSet_ = nullptr;
    bool autoEdit_ = true;
    bool enabled_ = true;
    std::vector<std::pair<QObject *, std::function<void()>>> editors_;
};
