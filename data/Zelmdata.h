#pragma once

#include "TDataModule.h"

// The data module: the one connection, both data sets and their data sources.
class TData : public TDataModule
{
    Q_OBJECT
public:
    explicit TData(QObject *owner);

    void DataModuleCreate(QObject *sender);
};

extern TData *Data;
