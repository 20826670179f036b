#pragma once

#include <QObject>
#include <functional>

// A non-visual container that owns its components (as QObject children, so
// they go with it, the last created first). Its OnCreate handler runs once
// its construction has completed; whoever creates the module calls it and
// reports what escapes it.
class TDataModule : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule(QObject *owner) : QObject(owner) {}

    std::function<void(QObject *sender)> OnCreate;
};
