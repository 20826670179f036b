#pragma once

#include <QString>

// Where a code address lies: the file name of its module (program or
// library, without directory) and its distance from the module's start.
struct RaiseSite
{
    QString module;
    quintptr offset = 0;
};

// An address no module holds (or none) gives the program file and offset 0.
RaiseSite RaiseSiteOf(const void *address);
