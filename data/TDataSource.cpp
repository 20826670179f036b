/*
 * Connects one data set to the controls that listen to it: SetDataSet moves the registration and
 * signal connections from the old data set to the new, and WriteInputs calls OnUpdateData on the
 * links. While enabled_ is false, State gives dsInactive, so Edit does nothing either.
 */
#include "data/TDataSource.h"

#include "data/TDataLink.h"

#include <QPointer>

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_) {
        dataSet_->RemoveDataSource(this);
        // The lambdas connected below have this as their context, so this drops them too;
        // otherwise a data set attached again would be relayed twice.
        disconnect(dataSet_, nullptr, this, nullptr);
    }
    dataSet_ = dataSet;
    if (!dataSet_)
        return;
    dataSet_->AddDataSource(this);
    connect(dataSet_, &QObject::destroyed, this, [this] { dataSet_ = nullptr; });
    connect(dataSet_, &TDataSet::StateChanged, this, [this] { if (enabled_) emit StateChanged(); });
    connect(dataSet_, &TDataSet::RecordMoved, this, [this] { if (enabled_) emit RecordMoved(); });
    connect(dataSet_, &TDataSet::FieldChanged, this, [this](TField *f) { if (enabled_) emit FieldChanged(f); });
    connect(dataSet_, &TDataSet::DataSetChanged, this, [this] { if (enabled_) emit DataSetChanged(); });
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // Controls re-read everything when they are linked again (or let go).
    emit StateChanged();
    emit DataSetChanged();
}

TDataSetState TDataSource::State() const
{
    return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit()
{
    // State() gives dsBrowse only with a data set present, so the call below needs no null check.
    if (autoEdit_ && State() == dsBrowse)
        dataSet_->Edit();
}

void TDataSource::WriteInputs()
{
    if (!enabled_)
        return;
    // A copy: writing input may make a control go away or link.
    const std::vector<QPointer<TDataLink>> links(links_.begin(), links_.end());
    // A link destroyed by an earlier callback reads as null here and is skipped.
    for (const auto &link : links)
        if (link && link->OnUpdateData)
            link->OnUpdateData();
}
