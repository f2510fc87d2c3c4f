#pragma once

class QProgressBar;

// The look of the progress bars of the send and validation windows: a bar
// filled with a vertical gradient, percent text in the middle.
void applyGradientStyle(QProgressBar *bar);
