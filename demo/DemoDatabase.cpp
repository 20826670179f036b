#include "DemoDatabase.h"

void createDemoDatabase(const QString &, int, int) {}
