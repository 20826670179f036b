/*
 * Ties each button's focus policy to its checked state; unchecked ones take focus by click only.
 */
#include "windows/RadioGroup.h"

#include "windows/Guard.h"
#include <QRadioButton>

void MakeRadioGroup(const std::vector<QRadioButton *> &buttons)
{
    for (QRadioButton *b : buttons) {
        auto follow = [b](bool checked) { b->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); };
        // The signal reports only later changes.
        follow(b->isChecked());
        QObject::connect(b, &QRadioButton::toggled, b, Slot(follow));
    }
}
