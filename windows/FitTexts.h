#pragma once

class QWidget;

// Designed bounds are scaled by the font's text height only; a font that is
// also wider needs more room for its texts. Under the widget, every placed
// label and button whose text is wider than its control grows to fit, and
// what stands to its right in the same row moves along, so that nothing
// overlaps or clips. Where the texts fit, the designed places stay; a
// control that merely reaches into its neighbour gives up the part its text
// does not need. Controls a layout manages are left to it.
void FitTexts(QWidget *top);
