#pragma once

#include "data/TDataSet.h"

#include <QObject>
#include <vector>

class TDataLink;

// The link between one data set and the controls bound to it. It relays the
// data set's notifications while enabled, and collects the controls' input
// before a post from the data links linked to it.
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

signals:
    void StateChanged();
    void RecordMoved();
    void FieldChanged(TField *field);
    void DataSetChanged();

private:
    friend class TDataSet;
    friend class TDataLink;
    void WriteInputs();

    TDataSet *dataSet_ = nullptr;
    bool autoEdit_ = true;
    bool enabled_ = true;
    std::vector<TDataLink *> links_; // in the order they were linked
};
