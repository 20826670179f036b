#include "windows/TFieldDataLink.h"

#include "windows/Guard.h"
#include <QWidget>

TFieldDataLink::TFieldDataLink(QWidget *control) : QObject(control), control_(control), link_(new TDataLink(this))
{
    connect(link_, &TDataLink::StateChanged, this, Slot([this] { StateChanged(); }));
    connect(link_, &TDataLink::RecordMoved, this, Slot([this] { Reset(); }));
    connect(link_, &TDataLink::DataSetChanged, this, Slot([this] { Reset(); }));
    connect(link_, &TDataLink::FieldChanged, this, Slot([this](TField *f) {
                if (f == field_)
                    Reset();
            }));
    link_->OnUpdateData = [this] { UpdateRecord(); };
}

void TFieldDataLink::SetDataSource(TDataSource *source)
{
    if (source == DataSource())
        return;
    link_->SetDataSource(source);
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
        field_ = link_->DataSet()->FindField(fieldName_);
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

bool TFieldDataLink::CanModify() const
{
    return Active() && field_ && field_->CanModify();
}

bool TFieldDataLink::Edit()
{
    return CanModify() ? link_->Edit() : Editing();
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
