#include "windows/TFieldDataLink.h"

#include "windows/Guard.h"
#include <QWidget>

TFieldDataLink::TFieldDataLink(QWidget *control) : QObject(control), control_(control) {}

void TFieldDataLink::SetDataSource(TDataSource *source)
{
    if (source == source_)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &TDataSource::StateChanged, this, Slot([this] { StateChanged(); }));
        connect(source_, &TDataSource::RecordMoved, this, Slot([this] { Reset(); }));
        connect(source_, &TDataSource::DataSetChanged, this, Slot([this] { Reset(); }));
        connect(source_, &TDataSource::FieldChanged, this, Slot([this](TField *f) {
            if (f == field_)
                Reset();
        }));
        source_->RegisterEditor(this, [this] { UpdateRecord(); });
    }
    Bind(true);
}

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (name == fieldName_)
        return;
    fieldName_ = name;
    Bind(true);
}

// Fields of a data set without declared ones come and go with its opening,
// so the field is looked up again whenever the data set opens or closes.
void TFieldDataLink::Bind(bool raise)
{
    field_ = nullptr;
    if (Active() && !fieldName_.isEmpty()) {
        field_ = source_->DataSet()->FindField(fieldName_);
        if (!field_ && raise)
            throw EDatabaseError(QStringLiteral("%1: Das Feld '%2' wurde nicht gefunden")
                                     .arg(control_->objectName(), fieldName_));
    }
    editing_ = Editing();
    Reset();
    emit EditingChange();
}

void TFieldDataLink::StateChanged()
{
    const bool bound = field_ && field_->DataSet() && field_->Index() >= 0;
    if (Active() != bound) {
        // Notifications may not throw: a field missing after a reopening
        // leaves the control empty.
        Bind(false);
        return;
    }
    if (Editing() != editing_) {
        editing_ = Editing();
        emit EditingChange();
    }
}

bool TFieldDataLink::Active() const
{
    return source_ && source_->State() != dsInactive;
}

bool TFieldDataLink::Editing() const
{
    const TDataSetState state = source_ ? source_->State() : dsInactive;
    return state == dsEdit || state == dsInsert;
}

bool TFieldDataLink::CanModify() const
{
    return Active() && field_ && field_->CanModify();
}

bool TFieldDataLink::Edit()
{
    if (CanModify())
        source_->Edit();
    return Editing();
}

void TFieldDataLink::Reset()
{
    modified_ = false;
    emit DataChange();
}

void TFieldDataLink::UpdateRecord()
{
    if (!modified_ || !field_ || !OnUpdateData)
        return;
    OnUpdateData();
    modified_ = false;
}
