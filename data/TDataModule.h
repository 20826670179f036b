#pragma once

#include <QObject>
#include <functional>

// A non-visual container that owns its components (as QObject children).
// It destroys them the last created first. Its OnCreate handler runs once
// its construction has completed; whoever creates the module calls it and
// reports what escapes it.
class TDataModule : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule(QObject *owner) : QObject(owner) {}
    ~TDataModule() override
    {
        while (!children().isEmpty())
            delete children().last();
    }

    std::function<void(QObject *sender)> OnCreate;
};
