#pragma once

#include <vector>

class QRadioButton;

// Radio buttons of one parent form one group; of them only the selected one
// is a tab stop, whichever comes first in the tab order.
void MakeRadioGroup(const std::vector<QRadioButton *> &buttons);
