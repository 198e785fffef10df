#pragma once

namespace datelark::look {

// Hints look like balloons: pale yellow with a dark frame and the suite's face. Applies to the
// whole application; call once after the QApplication exists.
void installBalloonHints();

}  // namespace datelark::look
