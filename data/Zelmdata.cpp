/*
 * Defines the Data pointer and routes OnCreate to DataModuleCreate, which does nothing.
 */
#include "Zelmdata.h"

TData *Data = nullptr;

TData::TData(QObject *owner) : TDataModule(owner)
{
    OnCreate = [this](QObject *sender) { DataModuleCreate(sender); };
}

void TData::DataModuleCreate(QObject *)
{
}
