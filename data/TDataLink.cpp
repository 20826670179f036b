/*
 * Attaches a control to one data source at a time, entering itself in the source's links_ and
 * relaying its signals.
 */
#include "data/TDataLink.h"

TDataLink::TDataLink(QObject *control) : QObject(control) {}

TDataLink::~TDataLink()
{
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == source_)
        return;
    // The old source is left completely before the new one is joined; otherwise its signals would
    // still reach the control.
    if (source_) {
        disconnect(source_, nullptr, this, nullptr);
        std::erase(source_->links_, this);
    }
    source_ = source;
    if (!source_)
        return;
    source_->links_.push_back(this);
    connect(source_, &TDataSource::StateChanged, this, &TDataLink::StateChanged);
    connect(source_, &TDataSource::RecordMoved, this, &TDataLink::RecordMoved);
    connect(source_, &TDataSource::FieldChanged, this, &TDataLink::FieldChanged);
    connect(source_, &TDataSource::DataSetChanged, this, &TDataLink::DataSetChanged);
}

TDataSet *TDataLink::DataSet() const
{
    return source_ && source_->State() != dsInactive ? source_->DataSet() : nullptr;
}

bool TDataLink::Editing() const
{
    const TDataSet *ds = DataSet();
    return ds && ds->IsEditing();
}

bool TDataLink::Edit()
{
    if (source_)
        source_->Edit();
    // Reports the resulting state, since the source may have left the data set browsing.
    return Editing();
}
